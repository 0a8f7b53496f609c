#include "base/logic/command_line.h"

namespace base {
namespace {

bool IsBlank(wchar_t c) { return c >= 1 && c <= 32; }

// Cuts the argument starting at `p`; returns where the next one starts.
size_t NextArgument(const std::wstring& s, size_t p, std::wstring& arg) {
  arg.clear();
  for (;;) {
    while (p < s.size() && IsBlank(s[p])) ++p;
    if (p + 1 < s.size() && s[p] == L'"' && s[p + 1] == L'"')
      p += 2;
    else
      break;
  }
  while (p < s.size() && static_cast<unsigned>(s[p]) > 32) {
    if (s[p] == L'"') {
      ++p;
      while (p < s.size() && s[p] != L'\0' && s[p] != L'"') arg.push_back(s[p++]);
      if (p < s.size() && s[p] == L'"') ++p;
    } else {
      arg.push_back(s[p++]);
    }
  }
  return p;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& line) {
  // The system's line ends at its first NUL, whatever the string's length.
  const std::wstring s = line.substr(0, line.find(L'\0'));
  std::vector<std::wstring> args;
  std::wstring arg;
  size_t p = 0;
  for (;;) {
    p = NextArgument(s, p, arg);
    if (arg.empty()) return args;
    args.push_back(arg);
  }
}

}  // namespace base
