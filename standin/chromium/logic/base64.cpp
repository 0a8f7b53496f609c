/*
 * Decodes base64 through a table built at compile time, which maps a byte to its six-bit value or
 * to -1. Four characters gather 24 bits, written out as three bytes, and a shorter last group is
 * handled after the loop.
 */
#include "chromium/logic/base64.h"

#include <array>

namespace standin::chromium {

namespace {

constexpr std::array<int8_t, 256> MakeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kTable = MakeTable();

}  // namespace

bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // One leftover character carries six bits, too few for a byte.
  if (text.size() % 4 == 1) return false;
  out.clear();
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = kTable[static_cast<uint8_t>(c)];
    // On this failure out keeps the bytes decoded so far.
    if (v < 0) return false;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<uint8_t>(bits >> 16));
      out.push_back(static_cast<uint8_t>(bits >> 8));
      out.push_back(static_cast<uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // "TQ==" leaves T=19 and Q=16, so bits is 1232, and shifting out the four spare bits gives 77,
  // "M".
  if (count == 2) {
    out.push_back(static_cast<uint8_t>(bits >> 4));
  } else if (count == 3) {
    out.push_back(static_cast<uint8_t>(bits >> 10));
    out.push_back(static_cast<uint8_t>(bits >> 2));
  }
  return true;
}

}  // namespace standin::chromium
