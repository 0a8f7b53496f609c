/*
 * Finds the neighbouring preset size by turning each preset into a level and comparing it with the
 * current one.
 */
#include "binding/logic/zoom_steps.h"

#include <cmath>
#include <iterator>

namespace binding {
namespace {

// 25 33 50 67 75 80 90 100 110 125 150 175 200 250 300 400 500 %.
constexpr double kPresetFactors[] = {0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75, 0.8, 0.9, 1.0, 1.1,
                                     1.25, 1.5,       1.75, 2.0, 2.5,       3.0, 4.0, 5.0};
// Levels this close count as the same size (a level read back from the runtime).
constexpr double kSameLevel = 1e-3;

}  // namespace

double ZoomLevelOfFactor(double factor) { return std::log(factor) / std::log(1.2); }

double NextZoomLevel(double current, ZoomStep step) {
  if (step == ZoomStep::Reset) return 0.0;
  if (step == ZoomStep::In) {
    // Ascending order makes the first match the nearest: from level 0.0 (100 %) it is 1.1, about
    // level 0.52. Zooming out walks the same table backwards.
    for (double factor : kPresetFactors)
      if (ZoomLevelOfFactor(factor) > current + kSameLevel) return ZoomLevelOfFactor(factor);
  } else {
    for (auto it = std::rbegin(kPresetFactors); it != std::rend(kPresetFactors); ++it)
      if (ZoomLevelOfFactor(*it) < current - kSameLevel) return ZoomLevelOfFactor(*it);
  }
  // Reached when no preset lies further that way.
  return current;
}

}  // namespace binding
