// The host and port of an origin such as "http://intranet:8080".
#pragma once

#include <string>
#include <string_view>

namespace standin::chromium {

// Port 80/443 when the origin names none for http/https; 0 for other schemes.
// A port that is not all digits or is above 65535 counts as none.
void SplitOrigin(std::string_view origin, std::string& host, int& port);

}  // namespace standin::chromium
