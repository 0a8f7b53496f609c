// The process's own command line, cut once on first use.
#pragma once

#include <string>
#include <vector>

namespace base {

// Cut by the program's rules (logic/command_line.h): what ParamStr reads.
const std::vector<std::wstring>& ProgramArguments();
// Cut as the runtime cuts it (the system's CommandLineToArgvW rules): what
// tells the runtime's helper processes apart.
std::vector<std::wstring> RuntimeArguments();

}  // namespace base
