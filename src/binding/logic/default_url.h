// The address a browser component opens when it creates its browser.
#pragma once

#include <string>

namespace binding {

// Leading and trailing characters of code 0 to 32 removed; "about:blank" when
// nothing is left.
std::wstring NormalizeDefaultUrl(const std::wstring& url);

}  // namespace binding
