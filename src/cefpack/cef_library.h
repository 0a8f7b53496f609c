// The runtime library's entry points, taken once when the library is loaded and
// kept for the life of the process (the library is never unloaded).
#pragma once

#include <string>

#include "runtime_api/cef_runtime_api.h"

namespace cefpack {

struct CefEntryPoints {
#define CEFPACK_ENTRY_POINT_MEMBER(name) name##_fn name = nullptr;
  CEF_RUNTIME_ENTRY_POINTS(CEFPACK_ENTRY_POINT_MEMBER)
#undef CEFPACK_ENTRY_POINT_MEMBER
};

// The entry points of the loaded runtime; every member null before loading.
const CefEntryPoints& Cef();
// True once every entry point was taken.
bool CefLoaded();
// True once cef_shutdown returned: the runtime calls nothing of ours any more.
bool CefShutDown();
void MarkCefShutDown();

// Takes every entry point from library. On failure nothing is kept and
// missingName names the first one the library lacks.
bool TakeCefEntryPoints(HMODULE library, std::wstring* missingName);

}  // namespace cefpack
