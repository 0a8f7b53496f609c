// Formatting of the stand-in runtime's trace lines (no Windows here, so the
// format is unit-tested natively).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace standin {

// "<ms> pid=<pid> tid=<tid> main=<0|1> <event>[ <details>]\n". Line breaks in
// the details become spaces so that every record stays one line.
std::string FormatTraceLine(long long ms, unsigned long pid, unsigned long tid, bool mainThread,
                            std::string_view event, std::string_view details);

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string ToUtf8(std::wstring_view text);

// The arguments joined by '|', for an "argv=" field (kept last on a line, so
// that a reader can take the rest of the line).
std::string JoinArgs(const std::vector<std::wstring>& args);

}  // namespace standin
