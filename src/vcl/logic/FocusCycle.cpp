#include "vcl/logic/FocusCycle.h"

int NextInCycle(const std::vector<bool>& eligible, int current, bool forward) {
  const int n = static_cast<int>(eligible.size());
  if (n == 0) return -1;
  int i = current;
  if (i < 0 || i >= n) i = forward ? n - 1 : 0;  // so the first step lands on an end
  for (int step = 0; step < n; ++step) {
    i = forward ? (i + 1) % n : (i + n - 1) % n;
    if (eligible[i]) return i;
  }
  return -1;
}
