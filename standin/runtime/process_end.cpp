// The end of a process that loaded the runtime: what the program still holds
// of what it had to give back (ref_counting.h).
#include <windows.h>

#include "runtime/ref_counting.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) standin::TraceKeptProgramObjects();
  return TRUE;
}
