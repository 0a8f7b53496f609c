#include "cefpack/chromium_client.h"

#include "cefpack/browser_area.h"
#include "cefpack/browser_tracker.h"
#include "cefpack/cef_library.h"
#include "cefpack/error_report.h"

namespace cefpack {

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

bool ChromiumClient::Initialized() const {
  std::lock_guard<std::mutex> guard(lock_);
  return initialized_;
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

void ChromiumClient::OnAfterCreated(cef_browser_t* browser) {
  CefRef<cef_browser_t> held = CefRef<cef_browser_t>::Adopt(browser);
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
  BrowserTracker::Instance().Created(std::move(held), requested);
  // The area may have changed size while the browser was being made (a
  // maximised start): have it size the new browser window once more.
  if (area) PostMessageW(area, WM_CEF_UPDATE_SIZE, 0, 0);
}

// The runtime begins to close a browser. The main browser, when the program
// closes it, goes with its window right here on the UI thread that owns the
// window, and the main window is not asked to close again. Any other close
// takes the runtime's default (it asks the browser's top-level window to close).
bool ChromiumClient::DoClose(cef_browser_t* browser) {
  CefRef<cef_browser_t> held = CefRef<cef_browser_t>::Adopt(browser);
  const int id = browser->get_identifier(browser);
  if (!IsMainBrowser(id)) return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    closing_ = true;
  }
  if (!BrowserTracker::Instance().AskedToClose(id)) return false;
  CefRef<cef_browser_host_t> host = CefRef<cef_browser_host_t>::Adopt(browser->get_host(browser));
  HWND window = host ? host->get_window_handle(host.get()) : nullptr;
  if (!window) return false;
  BrowserTracker& tracker = BrowserTracker::Instance();
  tracker.WindowDestroyBegins();
  DestroyWindow(window);
  tracker.WindowDestroyEnds();
  return true;
}

void ChromiumClient::OnBeforeClose(cef_browser_t* browser) {
  CefRef<cef_browser_t> held = CefRef<cef_browser_t>::Adopt(browser);
  const int id = browser->get_identifier(browser);
  if (IsMainBrowser(id)) {
    std::lock_guard<std::mutex> guard(lock_);
    initialized_ = false;
    closing_ = true;
  }
  BrowserTracker::Instance().Closed(id);
}

}  // namespace cefpack
