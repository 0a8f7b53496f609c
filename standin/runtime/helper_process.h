// cef_execute_process: in a helper process, the helper's whole work.
#pragma once

#include <string>
#include <vector>

namespace standin {

// -1 in the browser process (no "--type="); else the helper's exit code.
int ExecuteProcess(const std::vector<std::wstring>& argv);

}  // namespace standin
