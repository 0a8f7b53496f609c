// Run-time helpers of the form layer: the exception whose message the
// application shows, and the program's own command-line arguments.
#pragma once

#include <string>

#include "base/logic/error.h"

using Exception = base::Error;

// Argument `index` of the process's own command line (cut by the rules in
// base/logic/command_line.h); 0 is the executable's full path. Empty when
// there is none.
std::wstring ParamStr(int index);
// The number of arguments after the program's name.
int ParamCount();
