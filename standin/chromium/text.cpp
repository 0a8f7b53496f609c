/*
 * Converts strings between UTF-8 and UTF-16 with the Windows API, and wraps the narrow SplitOrigin
 * so that callers get a wide host.
 */
#include "chromium/text.h"

#include <windows.h>

#include "chromium/logic/origin.h"

namespace standin::chromium {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call only measures. The explicit length keeps embedded nulls and leaves the
  // terminator uncounted; the API fails on a length of 0, hence the early return for empty text.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

void SplitOrigin(const std::string& origin, std::wstring& host, int& port) {
  std::string narrowHost;
  // The narrow host selects the overload from origin.h, which does the parsing.
  standin::chromium::SplitOrigin(std::string_view(origin), narrowHost, port);
  host = Wide(narrowHost);
}

}  // namespace standin::chromium
