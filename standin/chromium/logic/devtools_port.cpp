/*
 * Splits the text into a port on the first line and a browser path after it, and gives nullopt
 * unless both pass their checks.
 */
#include "chromium/logic/devtools_port.h"

namespace standin::chromium {

std::optional<DevToolsEndpoint> ParseDevToolsActivePort(std::string_view text) {
  size_t eol = text.find('\n');
  if (eol == std::string_view::npos) return std::nullopt;
  std::string_view portText = text.substr(0, eol);
  if (!portText.empty() && portText.back() == '\r') portText.remove_suffix(1);
  // Five digits at most keep the sum at 99999 or less, so int cannot overflow before the range
  // check.
  if (portText.empty() || portText.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : portText) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port <= 0 || port > 65535) return std::nullopt;
  std::string_view path = text.substr(eol + 1);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r' || path.back() == ' '))
    path.remove_suffix(1);
  // The prefix is 18 characters long, so at least one more must follow it.
  if (path.rfind("/devtools/browser/", 0) != 0 || path.size() <= 18) return std::nullopt;
  return DevToolsEndpoint{port, std::string(path)};
}

}  // namespace standin::chromium
