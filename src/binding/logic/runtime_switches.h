// The switches the runtime layer adds to the runtime's command line.
#pragma once

#include <string>
#include <vector>

namespace binding {

// The switches to add to a process's command line, as the runtime's command
// line takes them (lower case, without "--", no value), in a fixed order: the
// browser process (no process type) gets the program's, a helper process none
// (its command line is the runtime's own).
std::vector<std::wstring> SwitchesForProcess(const std::wstring& processType);

}  // namespace binding
