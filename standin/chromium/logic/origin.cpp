#include "chromium/logic/origin.h"

namespace standin::chromium {

namespace {
constexpr int kMaxPort = 65535;
}  // namespace

void SplitOrigin(std::string_view origin, std::string& host, int& port) {
  host.clear();
  port = 0;
  std::string_view scheme;
  size_t sep = origin.find("://");
  if (sep != std::string_view::npos) {
    scheme = origin.substr(0, sep);
    origin.remove_prefix(sep + 3);
  }
  origin = origin.substr(0, origin.find('/'));
  size_t colon = origin.rfind(':');
  size_t bracket = origin.rfind(']');  // IPv6 literal: "[::1]:8080"
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    // Digits only, and no more than a port can be: anything else names no port.
    for (char c : origin.substr(colon + 1)) {
      if (c < '0' || c > '9' || (port = port * 10 + (c - '0')) > kMaxPort) {
        port = 0;
        break;
      }
    }
    origin = origin.substr(0, colon);
  }
  host = std::string(origin);
  if (port == 0) port = scheme == "https" ? 443 : scheme == "http" ? 80 : 0;
}

}  // namespace standin::chromium
