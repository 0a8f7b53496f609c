#include "cefpack/chromium_client.h"

#include "cefpack/browser_tracker.h"
#include "cefpack/cef_library.h"
#include "cefpack/browser_area.h"

namespace cefpack {

ChromiumClient::ChromiumClient() {
  callbacks_.opaque = this;
  callbacks_.on_after_created = &OnAfterCreated;
  callbacks_.on_before_close = &OnBeforeClose;
  callbacks_.on_before_browse = &OnBeforeBrowse;
  callbacks_.get_auth_credentials = &GetAuthCredentials;
  callbacks_.on_certificate_error = &OnCertificateError;
  callbacks_.on_before_popup = nullptr;  // pop-ups take the runtime's own way
}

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

int ChromiumClient::LiveBrowserId() const {
  int id = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialized_ || closing_ || detached_) return 0;
    id = browserId_;
  }
  return (CefLoaded() && Cef().cef_browser_is_valid(id)) ? id : 0;
}

void ChromiumClient::Detach() {
  std::lock_guard<std::mutex> guard(lock_);
  detached_ = true;
}

bool ChromiumClient::MayStillBeCalled() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requestUnderWay_ || (browserId_ != 0 && !closing_) || !otherBrowsers_.empty();
}

void ChromiumClient::PostGoBack() {
  // The task holds the client, so it outlives the component if need be.
  auto* context = new std::shared_ptr<ChromiumClient>(shared_from_this());
  if (!Cef().cef_post_task(CEF_THREAD_UI, &GoBackTask, context)) delete context;  // dropped, silently
}

void CEF_RUNTIME_CALL ChromiumClient::GoBackTask(void* context) {
  std::unique_ptr<std::shared_ptr<ChromiumClient>> client(static_cast<std::shared_ptr<ChromiumClient>*>(context));
  // The browser may have begun to close since the button was pressed.
  const int id = (*client)->LiveBrowserId();
  if (id != 0 && Cef().cef_browser_can_go_back(id)) Cef().cef_browser_go_back(id);
}

void CEF_RUNTIME_CALL ChromiumClient::OnAfterCreated(void* opaque, int browserId) {
  auto* self = static_cast<ChromiumClient*>(opaque);
  bool requested = false;
  HWND area = nullptr;
  {
    std::lock_guard<std::mutex> guard(self->lock_);
    requested = self->browserId_ == 0 && self->requestUnderWay_;
    if (requested) {
      self->browserId_ = browserId;
      self->initialized_ = true;
      self->requestUnderWay_ = false;
      area = self->area_;
    } else {
      self->otherBrowsers_.insert(browserId);
    }
  }
  BrowserTracker::Instance().Created(browserId, requested);
  // The area may have changed size while the browser was being made (a
  // maximised start): have it size the new browser window once more.
  if (area) PostMessageW(area, WM_CEF_UPDATE_SIZE, 0, 0);
}

void CEF_RUNTIME_CALL ChromiumClient::OnBeforeClose(void* opaque, int browserId) {
  auto* self = static_cast<ChromiumClient*>(opaque);
  {
    std::lock_guard<std::mutex> guard(self->lock_);
    if (browserId == self->browserId_) {
      self->initialized_ = false;
      self->closing_ = true;
    }
    self->otherBrowsers_.erase(browserId);
  }
  BrowserTracker::Instance().Closed(browserId);
}

// Every navigation goes ahead.
int CEF_RUNTIME_CALL ChromiumClient::OnBeforeBrowse(void*, int, const wchar_t*, int) { return 0; }

// Credentials are never asked of the user: the request is declined.
int CEF_RUNTIME_CALL ChromiumClient::GetAuthCredentials(void*, int, int, const wchar_t*, int,
                                                        const wchar_t*, const wchar_t*) {
  return 0;
}

// A page with a certificate error is not let through.
int CEF_RUNTIME_CALL ChromiumClient::OnCertificateError(void*, int, int, const wchar_t*) { return 0; }

}  // namespace cefpack
