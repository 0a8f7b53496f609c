// DPI scaling and alignment of the main window's layout, as numbers.
#include <gtest/gtest.h>

#include "vcl/logic/Align.h"
#include "vcl/logic/Scaling.h"

namespace {

// Runs fixed numbers through rounding, scaling and alignment and compares whole pixels. The layout
// test joins the three: the bar and client size are scaled first, then AlignBounds gives the
// browser area what the bar leaves. AlignBounds changes its list in place, so each run builds a
// new one.
TEST(MulDivRoundTest, RoundsHalvesAwayFromZero) {
  // The last two rows expect -1 as the answer for a zero divisor and for a result beyond int:
  // 0x7FFFFFFF times 2 does not fit.
  struct Case { int a, b, c, expected; };
  for (const Case& t : std::vector<Case>{
           {57, 144, 96, 86},    // 85.5
           {-11, 144, 96, -17},  // -16.5
           {13, 144, 96, 20},    // 19.5
           {10, 144, 96, 15},
           {-3, 1, 2, -2},       // -1.5
           {3, 1, 2, 2},         // 1.5
           {5, 2, -4, -3},       // -2.5, negative divisor
           {7, 3, 0, -1},        // no divisor
           {0x7FFFFFFF, 2, 1, -1},  // does not fit
       })
    EXPECT_EQ(MulDivRound(t.a, t.b, t.c), t.expected) << t.a << "*" << t.b << "/" << t.c;
}

// The main window's controls at 96 DPI and where their edges go.
struct DpiCase {
  int dpi;
  TRectBounds bar, voltar, imprimir;
  int fontHeight, clientWidth, clientHeight;
};

class LayoutScalingTest : public testing::TestWithParam<DpiCase> {};

TEST_P(LayoutScalingTest, EdgesScaleWithMulDiv) {
  const DpiCase& c = GetParam();
  EXPECT_EQ(ScaleBounds({0, 0, 806, 57}, c.dpi, 96), c.bar);
  // Edges are scaled, and sizes follow from them. At 144 DPI the top 13 becomes 20 (19.5) and the
  // bottom 42 becomes 63, so the height is 43; scaling 29 by itself would give 44.
  EXPECT_EQ(ScaleBounds({16, 13, 75, 29}, c.dpi, 96), c.voltar);
  EXPECT_EQ(ScaleBounds({96, 13, 75, 29}, c.dpi, 96), c.imprimir);
  EXPECT_EQ(MulDivRound(-11, c.dpi, 96), c.fontHeight);
  EXPECT_EQ(MulDivRound(806, c.dpi, 96), c.clientWidth);
  EXPECT_EQ(MulDivRound(457, c.dpi, 96), c.clientHeight);

  // The browser area takes what the bar leaves of the scaled client area.
  std::vector<TAlignItem> items = {{TAlign::alClient, {0, 57, 806, 400}},
                                   {TAlign::alTop, c.bar}};
  AlignBounds(c.clientWidth, c.clientHeight, items);
  // The browser's unscaled starting box has no effect on the result: at 144 DPI it gets 686 - 86 =
  // 600 pixels of height.
  EXPECT_EQ(items[0].bounds, (TRectBounds{0, c.bar.height, c.clientWidth, c.clientHeight - c.bar.height}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutScalingTest,
    testing::Values(DpiCase{96, {0, 0, 806, 57}, {16, 13, 75, 29}, {96, 13, 75, 29}, -11, 806, 457},
                    DpiCase{144, {0, 0, 1209, 86}, {24, 20, 113, 43}, {144, 20, 113, 43}, -17, 1209, 686},
                    DpiCase{192, {0, 0, 1612, 114}, {32, 26, 150, 58}, {192, 26, 150, 58}, -22, 1612, 914}));

TEST(ScaleBoundsTest, SameDpiChangesNothingAndEdgesStayShared) {
  const TRectBounds b{16, 13, 75, 29};
  EXPECT_EQ(ScaleBounds(b, 120, 120), b);
  // Neighbours that touch at 96 DPI still touch after any scaling.
  for (int dpi : {110, 120, 125, 144, 168, 192, 240}) {
    // Both calls scale the same edge, 57: at 125 DPI it is 74.2, so the left box ends at 74 and
    // the right one starts there.
    TRectBounds left = ScaleBounds({0, 0, 57, 10}, dpi, 96);
    TRectBounds right = ScaleBounds({57, 0, 40, 10}, dpi, 96);
    EXPECT_EQ(left.left + left.width, right.left) << dpi;
  }
}

TEST(AlignBoundsTest, BarOnTopBrowserBelowButtonsUntouched) {
  struct Case { int w, h; };
  for (const Case& c : std::vector<Case>{{1000, 700}, {806, 457}, {120, 300}, {50, 30}}) {
    std::vector<TAlignItem> items = {{TAlign::alClient, {0, 57, 806, 400}},
                                     {TAlign::alTop, {0, 0, 806, 57}},
                                     {TAlign::alNone, {96, 13, 75, 29}}};
    AlignBounds(c.w, c.h, items);
    EXPECT_EQ(items[1].bounds, (TRectBounds{0, 0, c.w, 57}));
    // In the 50 by 30 window the bar keeps its 57 pixels and the browser gets height 0, not -27.
    EXPECT_EQ(items[0].bounds, (TRectBounds{0, 57, c.w, std::max(0, c.h - 57)}));
    // An alNone item stays put even where the window is too small to show it.
    EXPECT_EQ(items[2].bounds, (TRectBounds{96, 13, 75, 29}));
  }
}

TEST(AlignBoundsTest, TopControlsStackInTheirScreenOrder) {
  // The present top decides the order, not the place in the list: item 1 at 0 goes above item 0 at
  // 40. The gap from 30 to 40 closes, and the client area gets what is left from 50 down.
  std::vector<TAlignItem> items = {{TAlign::alTop, {0, 40, 10, 20}},
                                   {TAlign::alTop, {0, 0, 10, 30}},
                                   {TAlign::alClient, {}}};
  AlignBounds(100, 100, items);
  EXPECT_EQ(items[1].bounds, (TRectBounds{0, 0, 100, 30}));
  EXPECT_EQ(items[0].bounds, (TRectBounds{0, 30, 100, 20}));
  EXPECT_EQ(items[2].bounds, (TRectBounds{0, 50, 100, 50}));
}

}  // namespace
