// The JSON library of the engine (nlohmann's, header-only).
#pragma once

#include <nlohmann/json.hpp>

namespace standin::chromium {
using Json = nlohmann::json;
}
