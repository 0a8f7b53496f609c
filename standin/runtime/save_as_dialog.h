// The runtime's "Save As" dialog for a download (GetSaveFileNameW), owned by
// the browser's top-level window. UI thread only.
#pragma once

#include <windows.h>

#include <string>

namespace standin {

// The path the user chose, starting from path (its folder and name); empty
// when the user cancelled.
std::wstring AskSavePath(HWND browserWindow, const std::wstring& path);

}  // namespace standin
