// The runtime's string functions (exported) and the stand-in's own helpers.
#include "runtime/cef_strings.h"

#include <cstring>

namespace standin {
namespace {

// Pairs with the new char16_t[] in cef_string_utf16_set, which stores this function as the
// string's dtor.
void FreeChars(char16_t* str) { delete[] str; }

}  // namespace

// The casts rely on wchar_t being 16 bits wide, as on Windows. The view dangles once text is
// changed or destroyed.
cef_string_t CefView(const std::wstring& text) {
  return {reinterpret_cast<char16_t*>(const_cast<wchar_t*>(text.data())), text.size(), nullptr};
}

std::wstring TextOf(const cef_string_t* text) {
  if (!text || !text->str) return L"";
  return std::wstring(reinterpret_cast<const wchar_t*>(text->str), text->length);
}

// Empty text still gives a structure to free, with a null str and length 0.
cef_string_userfree_t NewUserFree(const std::wstring& text) {
  cef_string_userfree_t out = cef_string_userfree_utf16_alloc();
  cef_string_utf16_set(reinterpret_cast<const char16_t*>(text.data()), text.size(), out, 1);
  return out;
}

}  // namespace standin

using namespace standin;

extern "C" {

int CEF_EXPORT cef_string_utf16_set(const char16_t* src, size_t src_len, cef_string_utf16_t* output,
                                    int copy) {
  if (!output) return 0;
  // Frees the old value, so output must be zeroed or hold a valid string, and src must not point
  // into it.
  cef_string_utf16_clear(output);
  if (!src || src_len == 0) return 1;
  if (copy) {
    // One unit more for the terminator, which length leaves out: "abc" takes 4 units and has
    // length 3.
    output->str = new char16_t[src_len + 1];
    std::memcpy(output->str, src, src_len * sizeof(char16_t));
    output->str[src_len] = 0;
    output->dtor = FreeChars;
  } else {
    // dtor stays null after the clear above, so clearing output later leaves the borrowed text
    // alone.
    output->str = const_cast<char16_t*>(src);
  }
  output->length = src_len;
  return 1;
}

void CEF_EXPORT cef_string_utf16_clear(cef_string_utf16_t* str) {
  if (!str) return;
  if (str->dtor && str->str) str->dtor(str->str);
  *str = cef_string_utf16_t{};
}

cef_string_userfree_utf16_t CEF_EXPORT cef_string_userfree_utf16_alloc(void) {
  return new cef_string_utf16_t{};
}

void CEF_EXPORT cef_string_userfree_utf16_free(cef_string_userfree_utf16_t str) {
  if (!str) return;
  cef_string_utf16_clear(str);
  delete str;
}

}  // extern "C"
