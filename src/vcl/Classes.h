// Components, ownership and the class registry (see logic/Components.h).
#pragma once

#include "vcl/logic/Components.h"
