/*
 * Cuts the process's command line by two sets of rules, one result kept and one made anew on each
 * call.
 */
#include "base/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "base/logic/command_line.h"
#include "base/scoped.h"

namespace base {

const std::vector<std::wstring>& ProgramArguments() {
  static const std::vector<std::wstring> args = SplitCommandLine(GetCommandLineW());
  return args;
}

std::vector<std::wstring> RuntimeArguments() {
  int argc = 0;
  const ScopedLocal<wchar_t*> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
  // A failed split gives an empty list, without even the program's name.
  if (!argv) return {};
  return std::vector<std::wstring>(argv.get(), argv.get() + argc);
}

}  // namespace base
