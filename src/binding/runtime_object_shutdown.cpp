// End of every process: the runtime object lets go of the runtime.
#include "binding/browser_tracker.h"
#include "binding/cef_library.h"
#include "binding/cef_objects.h"
#include "binding/downloads.h"
#include "binding/error_report.h"
#include "binding/main_thread_signal.h"
#include "binding/private_root.h"
#include "binding/runtime_object.h"
#include "binding/thread_check.h"

namespace {

// Only against a runtime that never reports its browsers closed; a normal
// close ends in a fraction of this.
constexpr DWORD kBrowserCloseBoundMs = 5000;

// Serves only what the browsers' close needs of the main thread: the
// messages the runtime's UI thread sends to our windows (its browser windows
// are their children). Posted messages, input among them, stay queued.
void ServeSentMessages(HANDLE changed, DWORD timeoutMs) {
  MsgWaitForMultipleObjectsEx(1, &changed, timeoutMs, QS_SENDMESSAGE, 0);
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

void CloseBrowser(binding::CefRef<cef_browser_t> browser) {
  binding::CefRef<cef_browser_host_t> host =
      binding::CefRef<cef_browser_host_t>::Adopt(browser->get_host(browser.get()));
  if (host) host->close_browser(host.get(), 1);
}

// Asks every browser to close (also one the runtime reports while we wait)
// and waits until the runtime has reported them all closed.
void CloseBrowsersAndWait() {
  auto& tracker = binding::BrowserTracker::Instance();
  const DWORD start = GetTickCount();
  for (;;) {
    for (auto& browser : tracker.TakeBrowsersToClose()) CloseBrowser(std::move(browser));
    const DWORD now = GetTickCount();
    if (tracker.Idle(now)) return;
    const DWORD elapsed = now - start;
    if (elapsed >= kBrowserCloseBoundMs) {
      binding::ReportCaughtError(L"TCefApplication.Free",
                                 std::to_wstring(tracker.BrowsersLeft()) + L" browser(s) not closed in time");
      return;
    }
    DWORD wait = kBrowserCloseBoundMs - elapsed;
    if (tracker.BrowsersLeft() == 0) wait = std::min(wait, tracker.MsUntilRequestsExpire(now));
    ServeSentMessages(tracker.ChangedEvent(), wait);
  }
}

}  // namespace

void TCefApplication::Free() {
  // Whatever runs from here on (the window's teardown included) finds no runtime object.
  if (GlobalCEFApp == this) GlobalCEFApp = nullptr;
  binding::RunGuarded(L"TCefApplication.Free", [this] {
    if (binding::OnMainThread(L"TCefApplication.Free")) ShutDown();
    return true;
  });
  delete this;
}

void TCefApplication::ShutDown() {
  contextReadyWaiters_.clear();  // no browser is created any more
  if (status_ == TCefApplicationStatus::asInitialized && !role_.helper) {
    binding::DownloadList::Instance().CancelAll();  // ahead of the browsers' close
    CloseBrowsersAndWait();
    // No reference to anything of the runtime's outlives it.
    binding::BrowserTracker::Instance().ReleaseAll();
    binding::Cef().cef_shutdown();
    binding::MarkCefShutDown();
    status_ = TCefApplicationStatus::asShutDown;
  }
  // Whatever the runtime wrote there (its Local State) goes: the program keeps no data.
  if (status_ != TCefApplicationStatus::asInitialized) binding::RemoveFolderTree(std::exchange(privateRoot_, std::wstring()));
  // The runtime's threads are gone: nothing can signal any more.
  contextReadySignal_.reset();
  // Never unloaded: the runtime's threads may outlast it (a log-off), and its
  // entry points are kept for the life of the process.
  library_ = nullptr;
}
