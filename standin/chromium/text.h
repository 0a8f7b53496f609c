// UTF-8 (the protocol's) to UTF-16 (Windows') and back.
#pragma once

#include <string>

namespace standin::chromium {

std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& text);
// The host and port of an origin, the host as UTF-16.
void SplitOrigin(const std::string& origin, std::wstring& host, int& port);

}  // namespace standin::chromium
