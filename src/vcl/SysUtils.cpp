#include "vcl/SysUtils.h"

#include <windows.h>

#include "vcl/logic/CommandLine.h"

std::wstring ExecutablePath() {
  // A path longer than the buffer comes back cut: grow until it fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return L"";
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring WideFromUtf8(const char* text) {
  UINT codePage = CP_UTF8;
  int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (n <= 0) {
    codePage = CP_ACP;
    n = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  }
  if (n <= 1) return L"";
  std::wstring wide(n - 1, L'\0');
  MultiByteToWideChar(codePage, 0, text, -1, wide.data(), n);
  return wide;
}

namespace {
// The process's command line never changes: it is cut once, on first use.
const CommandLineArguments& ProgramArguments() {
  static const CommandLineArguments args(GetCommandLineW());
  return args;
}
}  // namespace

std::wstring ParamStr(int index) {
  if (index == 0) return ExecutablePath();
  return ProgramArguments().Get(index);
}

int ParamCount() { return ProgramArguments().Count(); }
