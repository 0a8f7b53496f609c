// The browser's zoom steps. The runtime's zoom level is logarithmic: 0.0 is
// 100 % and each 1.0 multiplies the size by 1.2. The steps are Chromium's
// usual preset sizes, 25 % to 500 %.
#pragma once

namespace binding {

enum class ZoomStep { In, Out, Reset };

// The level one step from `current` (a level between two presets goes to the
// next preset that way); at either end the level stays.
double NextZoomLevel(double current, ZoomStep step);

// The level of a size (1.0: 100 %).
double ZoomLevelOfFactor(double factor);

}  // namespace binding
