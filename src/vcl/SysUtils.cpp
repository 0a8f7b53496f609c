/*
 * Answers from base::ProgramArguments(), whose entry 0 is the program's name, so the last valid
 * index equals ParamCount().
 */
#include "vcl/SysUtils.h"

#include "base/command_line.h"
#include "base/exe_path.h"

std::wstring ParamStr(int index) {
  if (index == 0) return base::ExecutablePath();
  const auto& args = base::ProgramArguments();
  return index > 0 && index < static_cast<int>(args.size()) ? args[index] : std::wstring();
}

int ParamCount() {
  const auto& args = base::ProgramArguments();
  return args.empty() ? 0 : static_cast<int>(args.size()) - 1;
}
