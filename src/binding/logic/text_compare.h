// ASCII letter-case-blind comparisons: switch names are ASCII.
#pragma once

#include <string>

namespace binding {

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix);

}  // namespace binding
