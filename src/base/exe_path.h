// Where this executable is.
#pragma once

#include <string>

namespace base {

// The full path of this executable, however long (the buffer grows).
std::wstring ExecutablePath();
// Its folder, with a trailing backslash.
std::wstring ExecutableFolder();

}  // namespace base
