// End of every process: the runtime object lets go of the runtime.
#include "cefpack/browser_tracker.h"
#include "cefpack/cef_library.h"
#include "cefpack/error_report.h"
#include "cefpack/main_thread_signal.h"
#include "cefpack/runtime_object.h"

namespace {

// A runtime that never reports its browsers closed must not keep the process alive.
constexpr DWORD kBrowserCloseTimeoutMs = 5000;

void DispatchPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;  // the loop already ended; the process is ending
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

void TCefApplication::Free() {
  // Whatever runs from here on (the window's teardown included) finds no runtime object.
  if (GlobalCEFApp == this) GlobalCEFApp = nullptr;
  cefpack::RunGuarded(L"TCefApplication.Free", [this] {
    ShutDown();
    return true;
  });
  delete this;
}

void TCefApplication::ShutDown() {
  contextReadyWaiters_.clear();  // no browser is created any more
  if (status_ == TCefApplicationStatus::asInitialized && !role_.helper) {
    CloseBrowsersAndWait();
    cefpack::Cef().cef_shutdown();
    cefpack::MarkCefShutDown();
    status_ = TCefApplicationStatus::asShutDown;
  }
  // The runtime's threads are gone: nothing can signal any more.
  contextReadySignal_.reset();
  if (MustFreeLibrary && library_) FreeLibrary(library_);
  library_ = nullptr;  // otherwise the library stays loaded until the process ends
}

// Asks every browser to close and dispatches the main thread's messages (the
// browser windows are children of ours) until the runtime reports them closed.
void TCefApplication::CloseBrowsersAndWait() {
  auto& tracker = cefpack::BrowserTracker::Instance();
  const DWORD start = GetTickCount();
  for (;;) {
    for (int id : tracker.TakeBrowsersToClose()) cefpack::Cef().cef_browser_host_close_browser(id, 1);
    if (tracker.Idle()) return;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= kBrowserCloseTimeoutMs) {
      cefpack::ReportCaughtError(L"TCefApplication.Free",
                                 std::to_wstring(tracker.BrowsersLeft()) + L" browser(s) not closed in time");
      return;
    }
    HANDLE changed = tracker.ChangedEvent();
    MsgWaitForMultipleObjectsEx(1, &changed, kBrowserCloseTimeoutMs - elapsed, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    DispatchPendingMessages();
  }
}
