// The messages the binding posts to the window that hosts a browser.
#pragma once

#include <windows.h>

// Posted to the host window when the runtime reports its browser created, so
// the host applies its size to the new browser window once more.
constexpr UINT WM_CEF_UPDATE_SIZE = WM_APP + 0x0C0F;
