// Alignment of a container's controls: alTop controls are stacked from the
// top at the full client width, keeping their heights; an alClient control
// takes what is left; alNone controls stay where they are.
#pragma once

#include <vector>

#include "vcl/logic/Scaling.h"

enum class TAlign { alNone, alTop, alClient };

struct TAlignItem {
  TAlign align = TAlign::alNone;
  TRectBounds bounds;
};

void AlignBounds(int clientWidth, int clientHeight, std::vector<TAlignItem>& items);
