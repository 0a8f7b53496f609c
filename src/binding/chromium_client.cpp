#include "binding/chromium_client.h"

#include "binding/browser_tracker.h"
#include "binding/host_messages.h"
#include "binding/cef_library.h"
#include "binding/error_report.h"
#include "binding/thread_check.h"

namespace binding {

bool ChromiumClient::RequestUnderWay() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requestUnderWay_;
}

void ChromiumClient::BeginRequest(HWND area) {
  std::lock_guard<std::mutex> guard(lock_);
  requestUnderWay_ = true;
  area_ = area;
}

int ChromiumClient::BrowserId() const {
  std::lock_guard<std::mutex> guard(lock_);
  return browserId_;
}

HWND ChromiumClient::Area() const {
  std::lock_guard<std::mutex> guard(lock_);
  return area_;
}

bool ChromiumClient::IsMainBrowser(int id) const {
  std::lock_guard<std::mutex> guard(lock_);
  return id != 0 && id == browserId_;
}

CefRef<cef_browser_t> ChromiumClient::LiveBrowser() const {
  int id = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialized_ || closing_ || detached_) return {};
    id = browserId_;
  }
  if (!CefLoaded() || CefShutDown()) return {};
  CefRef<cef_browser_t> browser = BrowserTracker::Instance().Find(id);
  if (browser && !browser->is_valid(browser.get())) browser.Reset();
  return browser;
}

void ChromiumClient::Detach() {
  std::lock_guard<std::mutex> guard(lock_);
  detached_ = true;
}

void ChromiumClient::SetPreKeyEvent(PreKeyEvent handler) {
  std::lock_guard<std::mutex> guard(lock_);
  preKeyEvent_ = std::move(handler);
}

bool ChromiumClient::OnPreKeyEvent(cef_browser_t* browser, const cef_key_event_t* event) {
  CefRef<cef_browser_t> held = CefRef<cef_browser_t>::Adopt(browser);
  if (!OnUiThread(L"TChromium.OnPreKeyEvent")) return false;
  PreKeyEvent handler;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (detached_ || closing_) return false;
    handler = preKeyEvent_;
  }
  if (!event || !handler || !IsMainBrowser(browser->get_identifier(browser))) return false;
  return handler(*event);
}

void ChromiumClient::OnAfterCreated(cef_browser_t* browser) {
  CefRef<cef_browser_t> held = CefRef<cef_browser_t>::Adopt(browser);
  OnUiThread(L"TChromium.OnAfterCreated");  // the browser is tracked all the same: it must be closed
  const int id = browser->get_identifier(browser);
  const bool popup = browser->is_popup(browser) != 0;
  bool requested = false;
  HWND area = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    requested = !popup && browserId_ == 0 && requestUnderWay_;
    if (requested) {
      browserId_ = id;
      initialized_ = true;
      requestUnderWay_ = false;
      area = area_;
    }
  }
  // A pop-up fulfils the request its opener's page made (on_before_popup).
  BrowserTracker::Instance().Created(std::move(held), requested || popup);
  // The area may have changed size while the browser was being made (a
  // maximised start): have it size the new browser window once more.
  if (area) PostMessageW(area, WM_CEF_UPDATE_SIZE, 0, 0);
}

// The runtime begins to close a browser. The runtime goes on using the
// browser after this returns, so nothing here destroys its window; what must
// happen is posted, and 1 tells the runtime it is taken care of (its close
// state then resets, and a later close_browser starts a new close):
// - the program closes the main browser: its window goes in a task on the UI
//   thread, after this has returned (on_before_close follows from there);
// - the page closes its own window (window.close()): the main window closes as
//   by its close box, which closes this browser again, now asked.
// A pop-up takes the runtime's default: its own top-level window gets WM_CLOSE.
bool ChromiumClient::DoClose(cef_browser_t* browser) {
  CefRef<cef_browser_t> held = CefRef<cef_browser_t>::Adopt(browser);
  if (!OnUiThread(L"TChromium.DoClose")) return false;
  const int id = browser->get_identifier(browser);
  if (!IsMainBrowser(id)) return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    closing_ = true;
  }
  CefRef<cef_browser_host_t> host = CefRef<cef_browser_host_t>::Adopt(browser->get_host(browser));
  HWND window = host ? host->get_window_handle(host.get()) : nullptr;
  if (!window) return false;
  if (!BrowserTracker::Instance().AskedToClose(id)) {
    HWND mainWindow = GetAncestor(window, GA_ROOT);
    return mainWindow && PostMessageW(mainWindow, WM_CLOSE, 0, 0);
  }
  return PostDestroyBrowserWindow(window);
}

void ChromiumClient::OnBeforeClose(cef_browser_t* browser) {
  CefRef<cef_browser_t> held = CefRef<cef_browser_t>::Adopt(browser);
  OnUiThread(L"TChromium.OnBeforeClose");  // the browser goes all the same
  const int id = browser->get_identifier(browser);
  if (IsMainBrowser(id)) {
    std::lock_guard<std::mutex> guard(lock_);
    initialized_ = false;
    closing_ = true;
  }
  BrowserTracker::Instance().Closed(id);
}

}  // namespace binding
