/*
 * Converts strings by casting between wchar_t and char16_t, both 16 bits wide on Windows.
 */
#include "binding/cef_objects.h"

#include "binding/cef_library.h"

namespace binding {

// text must outlive the view and stay unmodified; the zeroed dtor means nothing is freed.
cef_string_t CefStringView(const std::wstring& text) {
  cef_string_t view{};
  view.str = reinterpret_cast<char16_t*>(const_cast<wchar_t*>(text.c_str()));
  view.length = text.size();
  return view;
}

std::wstring FromCefString(const cef_string_t* text) {
  if (!text || !text->str) return L"";
  return std::wstring(reinterpret_cast<const wchar_t*>(text->str), text->length);
}

std::wstring TakeUserFreeString(cef_string_userfree_t text) {
  // Copied before the free below.
  std::wstring value = FromCefString(text);
  if (text && Cef().cef_string_userfree_utf16_free) Cef().cef_string_userfree_utf16_free(text);
  return value;
}

}  // namespace binding
