// Text conversion between UTF-8 (what the standard library's errors, the
// resources and the runtime's tools speak) and UTF-16 (what Windows speaks).
// One rule for bad input: every broken sequence stands for one U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace base {

// UTF-16 on Windows (UTF-32 where wchar_t is 32 bits wide).
std::wstring WideFromUtf8(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace base
