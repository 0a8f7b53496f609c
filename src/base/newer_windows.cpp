/*
 * Looks up a DLL's function at run time; the result is null when the DLL or the function is
 * absent, so callers must test it.
 */
#include "base/newer_windows.h"

#include <windows.h>

namespace base {

void (*SystemFunctionAddress(const wchar_t* dll, const char* name))() {
  HMODULE module = GetModuleHandleW(dll);
  // A DLL not loaded yet is searched for in the system folder only, and stays loaded so the
  // address remains valid.
  if (!module) module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module ? reinterpret_cast<void (*)()>(GetProcAddress(module, name)) : nullptr;
}

}  // namespace base
