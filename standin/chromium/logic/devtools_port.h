// Chromium writes the DevTools endpoint it listens on to "DevToolsActivePort"
// in its user-data folder: the port on the first line, the browser target's
// WebSocket path on the second.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin::chromium {

struct DevToolsEndpoint {
  int port = 0;
  std::string browserPath;  // e.g. "/devtools/browser/<id>"
};

// Nullopt while the file is incomplete (Chromium writes it once, but a reader
// may catch it half written) or malformed.
std::optional<DevToolsEndpoint> ParseDevToolsActivePort(std::string_view text);

}  // namespace standin::chromium
