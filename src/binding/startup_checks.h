// The checks the browser process makes before it loads the runtime.
#pragma once

#include <optional>
#include <string>

namespace binding {

// The message of the first check that fails, in this order: every runtime file
// present in folder; Windows 10 or later; libcef.dll of the required version
// and of this program's machine type. Nothing when all pass.
std::optional<std::wstring> FailedStartupCheck(const std::wstring& folder);

}  // namespace binding
