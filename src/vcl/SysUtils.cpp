#include "vcl/SysUtils.h"

#include <windows.h>

#include "vcl/logic/CommandLine.h"

namespace {
std::wstring ModuleFileName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}
}  // namespace

std::wstring ParamStr(int index) {
  if (index == 0) return ModuleFileName();
  return CommandLineArgument(GetCommandLineW(), index);
}

int ParamCount() {
  const int n = static_cast<int>(SplitCommandLine(GetCommandLineW()).size());
  return n > 0 ? n - 1 : 0;
}
