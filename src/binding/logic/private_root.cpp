/*
 * Turns a process id and creation time into a folder name and reads such a name back. The name is
 * the prefix, the id in decimal, a dot and the time as sixteen lower-case hex digits; reading
 * gives nothing as soon as one part doesn't fit.
 */
#include "binding/logic/private_root.h"

#include <cwctype>

namespace binding {
namespace {

std::wstring Hex(uint64_t value) {
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring text(16, L'0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = digits[value & 15];
  return text;
}

// Digits only, of the given base, at most maxDigits of them.
std::optional<uint64_t> Number(const std::wstring& text, int base, size_t maxDigits) {
  // The callers' limits, ten decimal or sixteen hex digits, keep the value within 64 bits.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  uint64_t value = 0;
  for (wchar_t c : text) {
    int digit = c >= L'0' && c <= L'9' ? c - L'0' : base == 16 && c >= L'a' && c <= L'f' ? c - L'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<uint64_t>(digit);
  }
  return value;
}

}  // namespace

std::wstring PrivateRootName(const PrivateRootOwner& owner) {
  return kPrivateRootPrefix + std::to_wstring(owner.pid) + L"." + Hex(owner.creationTime);
}

std::optional<PrivateRootOwner> PrivateRootOwnerOf(const std::wstring& name) {
  const std::wstring prefix = kPrivateRootPrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::wstring rest = name.substr(prefix.size());
  const size_t dot = rest.find(L'.');
  if (dot == std::wstring::npos) return std::nullopt;
  auto pid = Number(rest.substr(0, dot), 10, 10);
  auto time = Number(rest.substr(dot + 1), 16, 16);
  // Ten digits can exceed 32 bits: 4294967296 passes Number and is refused here, before the cast
  // would turn it into 0.
  if (!pid || !time || *pid > 0xFFFFFFFFull || rest.size() - dot - 1 != 16) return std::nullopt;
  return PrivateRootOwner{static_cast<uint32_t>(*pid), *time};
}

}  // namespace binding
