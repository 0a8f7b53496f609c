// Which role a start of the executable plays. The runtime starts this same
// executable again for each of its helper processes and marks those starts
// with a "--type=<kind>" argument.
#pragma once

#include <string>
#include <vector>

namespace binding {

struct ProcessRole {
  bool helper = false;      // false: the browser process (the user's start)
  std::wstring helperType;  // the text after "--type=", as given
};

// args[0] is the program's own path and is never a switch.
ProcessRole DetectProcessRole(const std::vector<std::wstring>& args);

}  // namespace binding
