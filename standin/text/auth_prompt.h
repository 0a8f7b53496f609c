// The runtime's own credentials prompt (used when the embedder leaves the
// question to the runtime).
#pragma once

#include <windows.h>

#include <string>

namespace standin {

// Modal on the UI thread. False when the user cancels.
bool AskCredentials(HWND owner, const std::wstring& host, const std::wstring& realm,
                    std::wstring& user, std::wstring& password);

}  // namespace standin
