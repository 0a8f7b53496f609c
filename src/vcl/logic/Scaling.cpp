/*
 * Multiplies in 64 bits, where the product of two ints fits, and scales edges rather than sizes.
 */
#include "vcl/logic/Scaling.h"

#include <climits>

int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  long long num = static_cast<long long>(a) * b;
  long long den = c;
  if (den < 0) { num = -num; den = -den; }
  // Division truncates, so half the divisor is added away from zero first: 15/2 becomes 16/2 = 8,
  // -15/2 becomes -8.
  long long q = (num >= 0 ? num + den / 2 : num - den / 2) / den;
  if (q > INT_MAX || q < INT_MIN) return -1;
  return static_cast<int>(q);
}

TRectBounds ScaleBounds(const TRectBounds& b, int newDpi, int oldDpi) {
  if (newDpi == oldDpi) return b;
  const int left = MulDivRound(b.left, newDpi, oldDpi);
  const int top = MulDivRound(b.top, newDpi, oldDpi);
  // From 96 to 120 DPI, left 1 and width 1 give edges 1 and 3, so width 2; a neighbour at 2 also
  // starts at 3.
  const int right = MulDivRound(b.left + b.width, newDpi, oldDpi);
  const int bottom = MulDivRound(b.top + b.height, newDpi, oldDpi);
  return {left, top, right - left, bottom - top};
}
