// Mirel_Relatorios: shows the pages of the MIREL reporting site in a window of
// its own. Every start passes through here: the user's start becomes the
// browser process with the main window; a start by the browser runtime becomes
// one of its helper processes and never creates a window.
#include <windows.h>

#include "app/main_fiber.h"
#include "app/uPrincipal.h"
#include "cefpack/runtime_object.h"
#include "vcl/Forms.h"

namespace {

int RunProgram(void*) {
  GlobalCEFApp = new TCefApplication();

  if (GlobalCEFApp->StartMainProcess()) {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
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
