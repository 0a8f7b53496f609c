// Which argument holds the address the window opens: runtime switches put
// before it ("--disable-gpu http://host/") are for the runtime and are skipped.
#pragma once

#include <functional>
#include <string>

namespace app {

// The index of the first of arguments 1..count that does not start with "--";
// count + 1 (an empty argument) when there is none.
int StartAddressIndex(int count, const std::function<std::wstring(int index)>& argument);

}  // namespace app
