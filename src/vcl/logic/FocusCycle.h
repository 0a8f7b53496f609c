// The next control to focus in a cycle of candidates (tab order), wrapping
// around at either end.
#pragma once

#include <vector>

// Index of the next eligible entry after `current` (forward) or before it
// (backward); `current` -1 starts from the beginning or end. -1 when none is eligible.
int NextInCycle(const std::vector<bool>& eligible, int current, bool forward);
