// A helper process's work (cef_execute_process with a "--type=" argument).
#pragma once

#include <string>
#include <vector>

#include "logic/helper_args.h"

namespace standin {

// Does the helper's work and returns its exit code.
int RunHelper(const HelperArgs& args, const std::vector<std::wstring>& argv);

}  // namespace standin
