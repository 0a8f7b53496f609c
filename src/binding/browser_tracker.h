// Every browser of the process between its creation request and the runtime's
// report that it closes, so that the end of the process can close them all
// before the runtime is shut down. The tracker holds the one reference the
// program keeps to each browser. Reports arrive on the runtime's UI thread;
// requests, commands and the shutdown run on the main thread. It lives until
// the process ends: the runtime's threads may report late (a log-off).
#pragma once

#include <windows.h>

#include <mutex>
#include <vector>

#include "binding/cef_objects.h"

namespace binding {

class BrowserTracker {
 public:
  static BrowserTracker& Instance();

  // A creation request is about to be made (by the program, or by a page
  // opening a pop-up); the runtime refused it.
  void RequestStarted();
  void RequestDropped();
  // The runtime reported a browser; the tracker keeps the reference handed
  // over. fulfilsRequest is false for a browser nobody asked for.
  void Created(CefRef<cef_browser_t> browser, bool fulfilsRequest);
  // The runtime is about to destroy the browser: its reference goes.
  void Closed(int id);
  // Around the program's own destruction of a browser window (a task on the
  // runtime's UI thread, from its post until it ran or was dropped; the
  // browser goes with the window): the close is complete only then.
  void WindowDestroyBegins();
  void WindowDestroyEnds();

  // A new reference to a browser the tracker holds (empty when it is gone).
  CefRef<cef_browser_t> Find(int id) const;
  // Browsers not yet asked to close, a reference each; they count as asked from now on.
  std::vector<CefRef<cef_browser_t>> TakeBrowsersToClose();
  bool AskedToClose(int id) const;

  // No browser left, none going, and no request the runtime may still fulfil. A request
  // not fulfilled within kRequestAnswerMs never counts again: a runtime that
  // accepted a request and dropped it must not hold up every close.
  bool Idle(DWORD now) const;
  // How long until the pending requests stop counting (INFINITE: none pending).
  DWORD MsUntilRequestsExpire(DWORD now) const;
  int BrowsersLeft() const;
  // Lets go of every reference: nothing of the runtime's is held after this,
  // nor kept of a browser reported later.
  void ReleaseAll();
  // Signalled whenever anything above changes.
  HANDLE ChangedEvent() const { return changed_; }

  static constexpr DWORD kRequestAnswerMs = 5000;

 private:
  struct Entry {
    int id;
    cef_browser_t* browser;  // the tracker's reference
    bool askedToClose;
  };
  BrowserTracker();
  void Changed() const { SetEvent(changed_); }
  bool RequestPending(DWORD now) const;

  mutable std::mutex lock_;
  std::vector<DWORD> requests_;  // tick counts of the requests under way
  std::vector<Entry> browsers_;
  int windowsBeingDestroyed_ = 0;
  bool released_ = false;
  HANDLE changed_;
};

}  // namespace binding
