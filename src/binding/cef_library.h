// The runtime library's exported functions, taken by name once the library is
// loaded and kept for the life of the process (the library is never unloaded).
#pragma once

#include <windows.h>

#include <string>

#include "capi/cef_capi.h"

namespace binding {

struct CefEntryPoints {
#define BINDING_ENTRY_POINT_MEMBER(name) decltype(&::name) name = nullptr;
  CEF_RUNTIME_ENTRY_POINTS(BINDING_ENTRY_POINT_MEMBER)
#undef BINDING_ENTRY_POINT_MEMBER
};

// The entry points of the loaded runtime; every member null before loading.
const CefEntryPoints& Cef();
// True once every entry point was taken.
bool CefLoaded();
// True once cef_shutdown returned: no runtime function may be called any more.
bool CefShutDown();
void MarkCefShutDown();

// Takes every entry point from library. On failure nothing is kept and
// missingName names the first one the library lacks.
bool TakeCefEntryPoints(HMODULE library, std::wstring* missingName);

// True when the library speaks the interface this program was written for:
// its platform hash is the one of 127.3.2 for Windows.
bool CefInterfaceMatches(std::wstring* foundHash);

}  // namespace binding
