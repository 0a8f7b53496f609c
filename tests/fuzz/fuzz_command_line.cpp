// How the program splits its command line, on arbitrary lines (UTF-16 code
// units, as Windows hands them over): no crash, no quote inside an argument.
#include <cstdint>
#include <string>

#include "base/logic/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring line;
  for (size_t i = 0; i + 1 < size; i += 2) line += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
  const auto args = base::SplitCommandLine(line);
  for (const std::wstring& arg : args) {
    if (arg.find(L'"') != std::wstring::npos) __builtin_trap();
  }
  return 0;
}
