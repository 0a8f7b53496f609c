/*
 * Builds the text of trace records and turns wide strings into the UTF-8 they are written in.
 * JoinArgs converts each argument through ToUtf8, which decodes one code point at a time and
 * leaves its bytes to AppendUtf8. Nothing here keeps state between calls.
 */
#include "logic/trace_format.h"

namespace standin {

std::string FormatTraceLine(long long ms, unsigned long pid, unsigned long tid, bool mainThread,
                            std::string_view event, std::string_view details) {
  std::string line = std::to_string(ms) + " pid=" + std::to_string(pid) +
                     " tid=" + std::to_string(tid) + " main=" + (mainThread ? "1" : "0") + " ";
  line += event;
  if (!details.empty()) {
    line += ' ';
    // Break characters are replaced one by one, so a CR LF pair leaves two spaces.
    for (char c : details) line += (c == '\r' || c == '\n') ? ' ' : c;
  }
  line += '\n';
  return line;
}

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
static void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDFFF) {
      char32_t low = i + 1 < text.size() ? static_cast<char32_t>(text[i + 1]) : 0;
      if (c <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 10000 + F400 + 200 = 1F600 (hex). The extra
        // step of i keeps the low half from being decoded again.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      } else {
        c = 0xFFFD;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string JoinArgs(const std::vector<std::wstring>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += '|';
    out += ToUtf8(args[i]);
  }
  return out;
}

}  // namespace standin
