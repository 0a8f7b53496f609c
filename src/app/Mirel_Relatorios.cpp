// Mirel_Relatorios: shows the pages of the MIREL reporting site in a window of
// its own. Every start passes through here: the user's start becomes the
// browser process with the main window; a start by the browser runtime becomes
// one of its helper processes and never creates a window.
//
// What lives how long is all here: the runtime object from the first line to
// the runtime's shutdown, the application object and its form from a
// successful start to the end, and the end always in the same order, after a
// close as after a log-off. No static destructor or exit handler of the
// program destroys anything the runtime's threads might still touch.
#include <windows.h>

#include "app/main_fiber.h"
#include "app/uPrincipal.h"
#include "base/scoped.h"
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

// The end of the browser process once its message loop is over; returns the
// exit code (0 after a normal close, 1 after a failed start).
int EndBrowserProcess() {
  // The main window takes no more input: a click must not start a command in
  // the middle of the shutdown. It stays on screen until it is destroyed.
  if (Form1 && Form1->HandleAllocated()) EnableWindow(Form1->Handle(), FALSE);
  const int exitCode = GlobalCEFApp->ProcessExitCode();
  // The downloads still running are cancelled, every browser is closed, the
  // runtime is shut down; GlobalCEFApp is null from here on.
  GlobalCEFApp->Free();
  // Only then the form, its window and its components, and the application object.
  Application->DestroyComponents();
  Form1 = nullptr;
  delete Application;
  Application = nullptr;
  return exitCode;
}

// Log-off, from inside the message loop: the same end as a close, within the
// session's time, and the process ends with its exit code right there.
void EndSession() {
  base::ScopedHandle deadline(CreateThread(nullptr, 0, &EndSessionDeadline, nullptr, 0, nullptr));
  ExitProcess(static_cast<UINT>(EndBrowserProcess()));
}

int RunProgram(void*) {
  // First the runtime object: it decides the role of the process. A helper
  // process hands itself to the runtime inside StartMainProcess and makes
  // nothing of its own before (no application object, no window).
  GlobalCEFApp = new TCefApplication();
  if (!GlobalCEFApp->StartMainProcess()) {
    // A helper's own exit code, or 1 after a failed start.
    const int exitCode = GlobalCEFApp->ProcessExitCode();
    GlobalCEFApp->Free();
    return exitCode;
  }

  // The browser process: the application object and the main window.
  Application = new TApplication();
  Application->Initialize();
  Application->MainFormOnTaskBar = true;
  Application->OnEndSession = &EndSession;
  Application->CreateForm(&Form1);
  // The message loop, until the main window closes. A window that could not
  // be made is a failed start.
  if (Form1) Application->Run();
  else GlobalCEFApp->StartFailed();
  return EndBrowserProcess();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // First of all, before the runtime is loaded: its main thread needs the larger stack.
  return RunOnFiberStack(&RunProgram, nullptr, kMainFiberStackBytes);
}
