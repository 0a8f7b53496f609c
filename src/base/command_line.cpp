#include "base/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "base/logic/command_line.h"

namespace base {

const std::vector<std::wstring>& ProgramArguments() {
  static const std::vector<std::wstring> args = SplitCommandLine(GetCommandLineW());
  return args;
}

std::vector<std::wstring> RuntimeArguments() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return {};
  std::vector<std::wstring> args(argv, argv + argc);
  LocalFree(argv);
  return args;
}

}  // namespace base
