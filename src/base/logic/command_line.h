// How the program splits its command line into arguments, the rules of ParamStr:
// blanks are codes 1..32; a double quote opens a stretch (ending at the next
// quote or the end) whose blanks belong to the argument; quotes never belong
// to an argument; there is no escape character; empty "" pairs in front of an
// argument are skipped. Cutting stops at the first empty argument.
#pragma once

#include <string>
#include <vector>

namespace base {

// All arguments, the program's name (argument 0) included.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line);

}  // namespace base
