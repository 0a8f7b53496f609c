// DPI scaling arithmetic. Layouts are designed at 96 DPI and scaled edge by
// edge, so neighbouring controls never drift apart by rounding.
#pragma once

struct TRectBounds {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TRectBounds&) const = default;
};

// Windows' MulDiv: a*b/c rounded to the nearest integer, halves away from
// zero; -1 when c is 0 or the result does not fit.
int MulDivRound(int a, int b, int c);

// Left/top and right/bottom edges scaled; width and height follow from them.
TRectBounds ScaleBounds(const TRectBounds& b, int newDpi, int oldDpi);
