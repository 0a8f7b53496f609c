/*
 * Reads a Content-Disposition value in one walk over its semicolon-separated parts, and takes a
 * fallback name from an address. The first part decides whether the response is a download. The
 * later parts fill two candidates, the plain name and the extended one, and the choice between
 * them waits until the walk ends, so their order in the header does not matter. The functions work
 * on their arguments alone and keep no state between calls.
 */
#include "logic/content_disposition.h"

#include <cwctype>
#include <string_view>

namespace standin {
namespace {

std::wstring Lower(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
  return out;
}

std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return text;
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Percent-decoded UTF-8 bytes to UTF-16.
std::wstring DecodeUtf8Percent(std::wstring_view text) {
  // Two passes are needed because one character may arrive as several escapes: "%C3%A9" first
  // gives the bytes C3 A9, then the single character U+00E9.
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it is kept as an ordinary character.
    if (text[i] == L'%' && i + 2 < text.size() + 0 && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      bytes += static_cast<char>(text[i] & 0xFF);
    }
  }
  std::wstring out;
  for (size_t i = 0; i < bytes.size();) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // A stray continuation byte, or a sequence cut off by the end of the text, becomes one '_' and
    // the scan moves on by a single byte.
    if (extra < 0 || i + extra >= bytes.size() + (extra == 0 ? 1 : 0)) {
      out += L'_';
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    i += extra + 1;
    if (cp >= 0x10000) {
      // Surrogate pair: U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
      cp -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (cp >> 10));
      out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<wchar_t>(cp);
    }
  }
  return out;
}

std::wstring Unquote(std::wstring_view value) {
  value = Trim(value);
  if (value.size() < 2 || value.front() != L'"' || value.back() != L'"') return std::wstring(value);
  std::wstring out;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    // A backslash yields the character after it, unless that is the closing quote: "a\"b" gives
    // a"b.
    if (value[i] == L'\\' && i + 2 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

}  // namespace

std::optional<std::wstring> AttachmentFileName(const std::wstring& disposition) {
  std::wstring_view rest = disposition;
  size_t semicolon = rest.find(L';');
  if (Lower(Trim(rest.substr(0, semicolon))) != L"attachment") return std::nullopt;
  std::wstring plain, extended;
  while (semicolon != std::wstring_view::npos) {
    rest.remove_prefix(semicolon + 1);
    // A quoted value may hold a semicolon.
    size_t end = 0;
    bool quoted = false;
    for (; end < rest.size(); ++end) {
      if (rest[end] == L'"') quoted = !quoted;
      if (rest[end] == L';' && !quoted) break;
    }
    // The offset counts from the start of rest, as the next remove_prefix expects. It is set
    // before the continue below, so a part without '=' still moves the loop on.
    semicolon = end < rest.size() ? end : std::wstring_view::npos;
    std::wstring_view part = rest.substr(0, end);
    size_t equals = part.find(L'=');
    if (equals == std::wstring_view::npos) continue;
    std::wstring key = Lower(Trim(part.substr(0, equals)));
    std::wstring_view value = Trim(part.substr(equals + 1));
    if (key == L"filename") {
      plain = Unquote(value);
    } else if (key == L"filename*") {
      size_t tick = value.find(L"''");
      if (tick != std::wstring_view::npos && Lower(value.substr(0, tick)) == L"utf-8")
        extended = DecodeUtf8Percent(value.substr(tick + 2));
    }
  }
  // An extended name that decodes to nothing falls back to the plain one.
  return extended.empty() ? plain : extended;
}

std::wstring UrlFileName(const std::wstring& url) {
  std::wstring path = url.substr(0, url.find_first_of(L"?#"));
  size_t scheme = path.find(L"://");
  if (scheme != std::wstring::npos) {
    size_t slash = path.find(L'/', scheme + 3);
    path = slash == std::wstring::npos ? L"" : path.substr(slash);
  }
  size_t last = path.find_last_of(L'/');
  return last == std::wstring::npos ? path : path.substr(last + 1);
}

}  // namespace standin
