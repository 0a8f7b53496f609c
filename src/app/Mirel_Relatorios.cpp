// Mirel_Relatorios: shows the pages of the MIREL reporting site in a window of
// its own. Every start passes through here: the user's start becomes the
// browser process with the main window; a start by the browser runtime becomes
// one of its helper processes and never creates a window.
#include <windows.h>

#include <cstdlib>

#include "app/main_fiber.h"
#include "app/uPrincipal.h"
#include "binding/runtime_object.h"
#include "vcl/Application.h"

namespace {

// Windows gives a process a few seconds once its windows were told that the
// session ends; the program's end must fit in them.
constexpr DWORD kEndSessionBoundMs = 4000;

DWORD WINAPI EndSessionDeadline(void*) {
  Sleep(kEndSessionBoundMs);
  // The runtime did not finish in time: the process ends here and runs
  // nothing more, so no destructor meets an object the runtime still uses.
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}

// Log-off: the same end as a close (every browser closed, the runtime shut
// down on this thread), then the exit procedure; within the session's time.
void EndSession() {
  if (HANDLE deadline = CreateThread(nullptr, 0, &EndSessionDeadline, nullptr, 0, nullptr)) CloseHandle(deadline);
  int exitCode = 0;
  if (GlobalCEFApp) {
    exitCode = GlobalCEFApp->ProcessExitCode();
    GlobalCEFApp->Free();
  }
  std::exit(exitCode);
}

int RunProgram(void*) {
  GlobalCEFApp = new TCefApplication();

  if (GlobalCEFApp->StartMainProcess()) {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->OnEndSession = &EndSession;
    Application->CreateForm(&Form1);
    // A window that could not be made is a failed start.
    if (Form1) Application->Run();
    else GlobalCEFApp->StartFailed();
  }

  // 0 after a normal close, 1 after a failed start, a helper's own exit code.
  const int exitCode = GlobalCEFApp->ProcessExitCode();
  GlobalCEFApp->Free();
  GlobalCEFApp = nullptr;
  return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // First of all, before the runtime is loaded: its main thread needs the larger stack.
  return RunOnFiberStack(&RunProgram, nullptr, kMainFiberStackBytes);
}
