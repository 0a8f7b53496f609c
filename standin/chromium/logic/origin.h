// The host and port of an origin such as "http://intranet:8080".
#pragma once

#include <string>
#include <string_view>

namespace standin::chromium {

// Port 80/443 when the origin names none for http/https; 0 for other schemes.
void SplitOrigin(std::string_view origin, std::string& host, int& port);

}  // namespace standin::chromium
