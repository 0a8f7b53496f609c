// Strings across the interface: views of our text for a call, our text from
// the embedder's, and strings the embedder frees (cef_string_userfree_t).
#pragma once

#include <string>

#include "capi/cef_capi.h"

namespace standin {

// A view of text for the length of a call (no dtor: the text stays ours).
cef_string_t CefView(const std::wstring& text);
// The text of a string the embedder gave (null: empty).
std::wstring TextOf(const cef_string_t* text);
// A string that the caller frees with cef_string_userfree_utf16_free.
cef_string_userfree_t NewUserFree(const std::wstring& text);

}  // namespace standin
