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

// The process's command line never changes: it is cut once, on first use.
const CommandLineArguments& ProgramArguments() {
  static const CommandLineArguments args(GetCommandLineW());
  return args;
}
}  // namespace

std::wstring ParamStr(int index) {
  if (index == 0) return ModuleFileName();
  return ProgramArguments().Get(index);
}

int ParamCount() { return ProgramArguments().Count(); }
