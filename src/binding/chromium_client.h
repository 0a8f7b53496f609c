// The browser component's client: what the component knows of its browser,
// shared between the main thread and the runtime's UI thread under a lock of
// its own, and the handlers the runtime calls (made by NewClient; each holds
// the client, so it lives as long as the runtime holds any of them).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>

#include "binding/cef_objects.h"
#include "binding/logic/zoom_steps.h"

namespace binding {

class ChromiumClient : public std::enable_shared_from_this<ChromiumClient> {
 public:
  // A new cef_client_t of this client with one reference (the caller's).
  cef_client_t* NewClient();

  // Main thread, around a creation request.
  bool RequestUnderWay() const;
  void BeginRequest(HWND area);  // before the runtime is asked: it may answer at once

  int BrowserId() const;
  HWND Area() const;  // the window the browser was asked for in (null before)
  // The first browser, with a reference, while it is live: the runtime
  // reported it created, has not begun to close it, and still calls it
  // valid. Empty otherwise.
  CefRef<cef_browser_t> LiveBrowser() const;
  // The component is going away: its commands do nothing any more.
  void Detach();

  // "Voltar": the step back, carried out on the runtime's UI thread.
  void PostGoBack();
  void GoBackNow() const;
  // A zoom step, carried out on the runtime's UI thread (where the runtime
  // answers get_zoom_level).
  void PostZoom(ZoomStep step);
  void ZoomNow(ZoomStep step) const;

  // Asked about each key of the main browser's page (UI thread); true consumes it.
  using PreKeyEvent = std::function<bool(const cef_key_event_t&)>;
  void SetPreKeyEvent(PreKeyEvent handler);

  // The runtime's reports (UI thread); each browser argument carries a reference.
  void OnAfterCreated(cef_browser_t* browser);
  bool DoClose(cef_browser_t* browser);
  void OnBeforeClose(cef_browser_t* browser);
  // A key before the page sees it: only the main browser's keys are put to
  // the component's handler; a pop-up's stay the runtime's.
  bool OnPreKeyEvent(cef_browser_t* browser, const cef_key_event_t* event);

 private:
  bool IsMainBrowser(int id) const;
  // Destroys window in a task on the runtime's UI thread; false when the runtime did not take it.
  static bool PostDestroyBrowserWindow(HWND window);

  mutable std::mutex lock_;
  HWND area_ = nullptr;
  bool requestUnderWay_ = false;
  int browserId_ = 0;
  bool initialized_ = false;
  bool closing_ = false;
  bool detached_ = false;
  PreKeyEvent preKeyEvent_;
};

}  // namespace binding
