#include <gtest/gtest.h>

#include <cmath>

#include "binding/logic/zoom_steps.h"

namespace binding {
namespace {

// The level of a percentage, the runtime's way: 1.2 to the level is the factor.
double Level(double percent) { return std::log(percent / 100.0) / std::log(1.2); }

struct ZoomCase {
  const char* name;
  double from;  // level
  ZoomStep step;
  double to;    // level
};

class ZoomSteps : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomSteps, NextLevel) {
  const ZoomCase& c = GetParam();
  EXPECT_NEAR(NextZoomLevel(c.from, c.step), c.to, 1e-9);
}

const ZoomCase kCases[] = {
    {"In100", 0.0, ZoomStep::In, Level(110)},
    {"In110", Level(110), ZoomStep::In, Level(125)},
    {"In250", Level(250), ZoomStep::In, Level(300)},
    {"In400", Level(400), ZoomStep::In, Level(500)},
    {"InAtMost", Level(500), ZoomStep::In, Level(500)},
    {"Out100", 0.0, ZoomStep::Out, Level(90)},
    {"Out90", Level(90), ZoomStep::Out, Level(80)},
    {"Out50", Level(50), ZoomStep::Out, Level(100.0 / 3.0)},
    {"Out33", Level(100.0 / 3.0), ZoomStep::Out, Level(25)},
    {"OutAtLeast", Level(25), ZoomStep::Out, Level(25)},
    {"In33", Level(100.0 / 3.0), ZoomStep::In, Level(50)},
    {"In67", Level(200.0 / 3.0), ZoomStep::In, Level(75)},
    // A level between presets (set by someone else) goes to the next one that way.
    {"InBetween", 1.0 /* 120 % */, ZoomStep::In, Level(125)},
    {"OutBetween", 1.0, ZoomStep::Out, Level(110)},
    // A level read back a hair off a preset counts as that preset.
    {"InNearPreset", Level(110) - 1e-6, ZoomStep::In, Level(125)},
    {"OutNearPreset", Level(110) + 1e-6, ZoomStep::Out, 0.0},
    {"ResetFromIn", Level(300), ZoomStep::Reset, 0.0},
    {"ResetFromOut", Level(25), ZoomStep::Reset, 0.0},
    {"ResetAt100", 0.0, ZoomStep::Reset, 0.0},
};

INSTANTIATE_TEST_SUITE_P(Steps, ZoomSteps, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

TEST(ZoomLevels, PercentagesAndLevels) {
  EXPECT_DOUBLE_EQ(ZoomLevelOfFactor(1.0), 0.0);
  EXPECT_NEAR(ZoomLevelOfFactor(1.2), 1.0, 1e-12);
  EXPECT_NEAR(ZoomLevelOfFactor(1 / 1.2), -1.0, 1e-12);
}

}  // namespace
}  // namespace binding
