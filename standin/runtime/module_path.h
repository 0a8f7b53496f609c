// The full path of a module (null: the process's executable), however long.
#pragma once

#include <windows.h>

#include <string>

namespace standin {

// "" when it cannot be read.
std::wstring ModulePath(HMODULE module);
// A path that CreateProcessW takes: the path itself when it is short enough,
// else its short (8.3) form.
std::wstring LaunchablePath(const std::wstring& path);

}  // namespace standin
