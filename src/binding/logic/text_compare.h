// ASCII letter-case-blind comparisons: switch names are ASCII.
#pragma once

#include <string>

namespace binding {

bool EqualsNoCase(const std::wstring& a, const std::wstring& b);
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix);

}  // namespace binding
