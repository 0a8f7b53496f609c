/*
 * Compares texts with only A to Z folded to lower case, so the result doesn't depend on the
 * locale.
 */
#include "binding/logic/text_compare.h"

namespace binding {
namespace {

wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c; }

bool SameFrom(const std::wstring& text, const std::wstring& other, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (AsciiLower(text[i]) != AsciiLower(other[i])) return false;
  }
  return true;
}

}  // namespace

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  // The length test must come first: SameFrom indexes both texts unchecked.
  return text.size() >= prefix.size() && SameFrom(text, prefix, prefix.size());
}

}  // namespace binding
