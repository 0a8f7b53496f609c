#include "chromium/chromium_page.h"

#include <algorithm>

#include "chromium/chromium_engine.h"
#include "chromium/chromium_print.h"
#include "chromium/devtools_client.h"
#include "chromium/logic/cert_errors.h"
#include "chromium/text.h"

namespace standin::chromium {

namespace {

constexpr wchar_t kClassName[] = L"StandinChromiumPage";
constexpr UINT kFrameReady = WM_APP + 0x101;
constexpr UINT_PTR kUnloadTimer = 1;
// Chromium closes a page in a fraction of this; the bound keeps a close from
// waiting into the embedder's own bound on it.
constexpr UINT kUnloadBoundMs = 3000;
constexpr int kJpegQuality = 85;

void RegisterPageClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;  // replaced per window in Open
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = nullptr;             // the page decides the cursor
  wc.lpszClassName = kClassName;
  registered = RegisterClassW(&wc) != 0;
}

}  // namespace

ChromiumPage::ChromiumPage(ChromiumEngine* engine, std::string targetId, std::string sessionId,
                           PageHost* host)
    : engine_(engine), targetId_(std::move(targetId)), sessionId_(std::move(sessionId)),
      host_(host) {}

ChromiumPage::~ChromiumPage() {
  engine_->ForgetPage(this);
  StopCapturing();
  decoder_.reset();
  engine_->Client().Send("Target.closeTarget", {{"targetId", targetId_}});
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

bool ChromiumPage::Open(HWND parent, const RECT& bounds, DWORD style) {
  RegisterPageClass();
  window_ = CreateWindowExW(0, kClassName, L"", style, bounds.left, bounds.top,
                            bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window_) return false;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WndProc));

  HWND window = window_;
  decoder_ = std::make_unique<FrameDecoder>(
      [this, window] {
        // One wake-up at a time; the UI thread takes whatever is newest then.
        if (!framePosted_.exchange(true)) PostMessageW(window, kFrameReady, 0, 0);
      },
      [this](int screencastFrame) {
        if (screencastFrame) AckScreencastFrame(screencastFrame);
      });
  // Before requests are intercepted: Chromium answers Page.enable on a pop-up
  // whose first request is paused only once that request goes on, which
  // needs this (UI) thread.
  if (!engine_->Client().Call("Page.enable", Json::object(), sessionId_, 15000)) return false;
  // The page started as about:blank here, so Chromium would count that entry
  // and refuse the page's window.close() even with no history of its own: a
  // page not opened by script asks us instead, and the browser closes when
  // it has no history (a pop-up's close stays Chromium's own).
  Send("Runtime.enable");  // the binding's calls are reported only with it
  Send("Runtime.addBinding", {{"name", "standinWindowClose"}});
  Send("Page.addScriptToEvaluateOnNewDocument",
       {{"source",
         "(function(){var own=window.close;window.close=function(){"
         "if(window.opener){own.call(window);}else{standinWindowClose('');}};})();"}});
  // Every document request pauses for the embedder's say, and credential
  // requests come to us instead of a prompt.
  Send("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", "*"},
                                                   {"resourceType", "Document"},
                                                   {"requestStage", "Request"}}})},
                        {"handleAuthRequests", true}});
  // Certificate errors come to us too, to be put to the embedder.
  Send("Security.enable");
  Send("Security.setOverrideCertificateErrors", {{"override", true}});
  ApplyViewport();
  // The page behaves as focused whatever the headless window thinks. Its
  // answer comes once the set-up before it is applied: Chromium's renderer has
  // been seen to crash when the first navigation starts while it still is.
  return engine_->Client()
      .Call("Emulation.setFocusEmulationEnabled", {{"enabled", true}}, sessionId_, 15000)
      .has_value();
}

void ChromiumPage::Send(const std::string& method, Json params) {
  engine_->Client().Send(method, std::move(params), sessionId_);
}

void ChromiumPage::ApplyViewport() {
  RECT rc;
  GetClientRect(window_, &rc);
  Viewport v = ViewportFor(rc.right, rc.bottom, static_cast<int>(GetDpiForWindow(window_)), zoom_);
  if (v == viewport_) return;
  viewport_ = v;
  captureFrames_ = v.scale != 1.0;
  if (captureFrames_ && !capturer_.joinable()) capturer_ = std::thread([this] { CaptureLoop(); });
  // The page lays out in CSS pixels and renders at the monitor's scale, so a
  // frame has exactly the window's device pixels and is painted 1:1.
  Send("Emulation.setDeviceMetricsOverride", {{"width", v.cssWidth},
                                              {"height", v.cssHeight},
                                              {"deviceScaleFactor", v.scale},
                                              {"mobile", false}});
  Send("Page.stopScreencast");
  if (v.scale == 1.0) Send("Page.startScreencast", {{"format", "jpeg"},
                                {"quality", kJpegQuality},
                                {"maxWidth", rc.right > 0 ? rc.right : 1},
                                {"maxHeight", rc.bottom > 0 ? rc.bottom : 1},
                                {"everyNthFrame", 1}});
}

void ChromiumPage::Navigate(const std::wstring& url) {
  Send("Page.navigate", {{"url", Utf8(url)}});
}

std::optional<Json> ChromiumPage::History() {
  return engine_->Client().Call("Page.getNavigationHistory", Json::object(), sessionId_, 5000);
}

// The page starts as the blank page it was created with; that entry is not
// one the user can go back to.
static int FirstRealEntry(const Json& entries) {
  return entries.is_array() && !entries.empty() && entries[0].value("url", "") == "about:blank" ? 1
                                                                                                : 0;
}

bool ChromiumPage::CanGoBack() {
  auto history = History();
  return history && history->value("currentIndex", 0) > FirstRealEntry((*history)["entries"]);
}

void ChromiumPage::GoBack() {
  auto history = History();
  if (!history) return;
  int index = history->value("currentIndex", 0);
  const Json& entries = (*history)["entries"];
  if (index <= FirstRealEntry(entries) || index > static_cast<int>(entries.size())) return;
  Send("Page.navigateToHistoryEntry", {{"entryId", entries[index - 1].value("id", 0)}});
}

void ChromiumPage::Reload() { Send("Page.reload"); }

// The zoom is the page's scale over the protocol: the page lays out in fewer,
// bigger CSS pixels, and its frames keep the window's own pixels.
void ChromiumPage::SetZoom(double factor) {
  if (factor <= 0) return;
  zoom_ = factor;
  ApplyViewport();
}

void ChromiumPage::Print() {
  PrintPageWithDialog(window_, engine_->Client(), sessionId_,
                      Wide(lastTitle_.empty() ? lastUrl_ : lastTitle_));
}

void ChromiumPage::OnScreencastFrame(const Json& params) {
  int frameNumber = params.value("sessionId", 0);
  auto data = params.find("data");
  if (data != params.end() && data->is_string() && decoder_ && frameNumber)
    decoder_->Submit(data->get<std::string>(), frameNumber);
  else
    AckScreencastFrame(frameNumber);
}

void ChromiumPage::AckScreencastFrame(int frameNumber) {
  // Chromium sends the next screencast frame once this one is acknowledged.
  engine_->Client().Send("Page.screencastFrameAck", {{"sessionId", frameNumber}}, sessionId_);
}

void ChromiumPage::CaptureLoop() {
  // Above 96 DPI the screencast's frames would be too small (they come at
  // CSS-pixel size), so the page is captured at the device's scale instead:
  // often while it changes or the user acts, rarely while it stands still.
  // A capture asked for while a navigation swaps the page can go unanswered,
  // hence the timeout.
  std::string last;
  int idleMs = 50;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(captureLock_);
      captureWake_.wait_for(lock, std::chrono::milliseconds(idleMs),
                            [this] { return pageChanged_ || stopCapturing_; });
      if (stopCapturing_) return;
      if (pageChanged_) idleMs = 50;
      pageChanged_ = false;
    }
    auto shot = engine_->Client().Call("Page.captureScreenshot",
                                       {{"format", "jpeg"}, {"quality", kJpegQuality},
                                        {"optimizeForSpeed", true}},
                                       sessionId_, 3000);
    if (engine_->Client().Closed()) return;
    if (!shot || !shot->contains("data")) continue;
    std::string& data = (*shot)["data"].get_ref<std::string&>();
    if (data == last) {
      idleMs = std::min(idleMs * 2, 800);
      continue;
    }
    idleMs = 50;
    last = data;
    decoder_->Submit(std::move(data));
  }
}

void ChromiumPage::WakeCapture() {
  if (!captureFrames_) return;
  {
    std::lock_guard<std::mutex> lock(captureLock_);
    pageChanged_ = true;
  }
  captureWake_.notify_one();
}

void ChromiumPage::StopCapturing() {
  {
    std::lock_guard<std::mutex> lock(captureLock_);
    stopCapturing_ = true;
  }
  captureWake_.notify_all();
  if (capturer_.joinable()) capturer_.join();
}

void ChromiumPage::OnEvent(const std::string& method, const Json& params) {
  if (method == "Fetch.requestPaused") {
    OnRequestPaused(params);
  } else if (method == "Fetch.authRequired") {
    OnAuthRequired(params);
  } else if (method == "Security.certificateError") {
    OnCertificateError(params);
  } else if (method == "Page.frameStoppedLoading") {
    // The refused load has ended: a new one now is not taken for it and aborted.
    // Once the error page has loaded, certificate errors come to us again.
    if (!refusedUrl_.empty() && params.value("frameId", "") == targetId_) {
      if (!errorPageAsked_) {
        ShowCertificateErrorPage(refusedUrl_);
      } else {
        refusedUrl_.clear();
        errorPageAsked_ = false;
        Send("Security.setOverrideCertificateErrors", {{"override", true}});
      }
    }
  } else if (method == "Page.frameNavigated" || method == "Page.loadEventFired") {
    pageCommitted_ = true;
    if (method == "Page.frameNavigated" && params.contains("frame") &&
        !params["frame"].contains("parentId"))
      loadedUrl_ = params["frame"].value("url", "");
    if (method == "Page.loadEventFired") {
      paintPending_ = true;
      CaptureLoadedPage();
      engine_->OnFirstPageLoaded();
      engine_->RefreshTargetInfo(targetId_);
    }
  } else if (method == "Runtime.bindingCalled") {
    if (params.value("name", "") == "standinWindowClose" && host_) {
      auto history = History();
      const bool noHistory = history && static_cast<int>((*history)["entries"].size()) -
                                                FirstRealEntry((*history)["entries"]) <= 1;
      if (noHistory) host_->CloseRequested();
    }
  } else if (method == "Inspector.targetCrashed") {
    ShowFailure(L"The page's renderer ended unexpectedly.");
  }
}

void ChromiumPage::OnRequestPaused(const Json& params) {
  std::string requestId = params.value("requestId", "");
  std::string url = params.contains("request") ? params["request"].value("url", "") : "";
  // A navigation soon after the user's own click or key counts as theirs.
  bool userGesture = GetTickCount64() - lastInputTick_ < 1000;
  bool mainFrame = params.value("frameId", "") == targetId_;
  if (mainFrame && errorPageAsked_ && url == refusedUrl_) {
    Send("Fetch.continueRequest", {{"requestId", requestId}});
  } else if (host_ && !host_->AllowNavigation(Wide(url), userGesture)) {
    Send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Aborted"}});
  } else {
    if (mainFrame) documentUrl_ = url;
    Send("Fetch.continueRequest", {{"requestId", requestId}});
  }
}

static std::string OriginOf(const std::string& url) {
  size_t scheme = url.find("://");
  return scheme == std::string::npos ? url : url.substr(0, url.find('/', scheme + 3));
}

void ChromiumPage::OnCertificateError(const Json& params) {
  // Chromium reports the error page's own load too, and decides it itself.
  if (errorPageAsked_) return;
  int eventId = params.value("eventId", 0);
  std::string url = params.value("requestURL", "");
  std::string origin = OriginOf(url);
  bool accepted = std::find(acceptedOrigins_.begin(), acceptedOrigins_.end(), origin) !=
                  acceptedOrigins_.end();
  // Only the main frame's document is put to the embedder; any other request
  // with a bad certificate is refused outright, as the runtime does, unless
  // the embedder accepted that origin's certificate before.
  if (!accepted && url == documentUrl_ && host_) {
    int code = CertErrorCode(params.value("errorType", ""));
    accepted = host_->AllowCertificateError(code, Wide(url));
    if (accepted) {
      acceptedOrigins_.push_back(origin);
    } else {
      Send("Security.handleCertificateError", {{"eventId", eventId}, {"action", "cancel"}});
      host_->LoadFailed(code, Wide(url));
      refusedUrl_ = url;  // its error page is asked for once this load has stopped
      errorPageAsked_ = false;
      return;
    }
  }
  Send("Security.handleCertificateError", {{"eventId", eventId}, {"action", accepted ? "continue" : "cancel"}});
}

void ChromiumPage::ShowCertificateErrorPage(const std::string& url) {
  // A cancelled request shows nothing (the page stays as it was), so the page
  // is loaded once more with Chromium's own check, which refuses it with its
  // error page; the embedder gets the questions again once it has loaded.
  errorPageAsked_ = true;
  Send("Security.setOverrideCertificateErrors", {{"override", false}});
  Send("Page.navigate", {{"url", url}});
}

void ChromiumPage::OnAuthRequired(const Json& params) {
  const Json& challenge = params.contains("authChallenge") ? params["authChallenge"] : Json::object();
  bool isProxy = challenge.value("source", "") == "Proxy";
  std::string origin = challenge.value("origin", "");
  std::wstring host;
  int port = 0;
  SplitOrigin(origin, host, port);
  if (host_)
    host_->AllowCredentialsPrompt(isProxy, host, port, Wide(challenge.value("realm", "")),
                                  Wide(challenge.value("scheme", "")));
  // The runtime has no prompt of its own: whatever the answer, the request
  // goes on without credentials and the server's refusal is shown.
  Send("Fetch.continueWithAuth", {{"requestId", params.value("requestId", "")},
                                  {"authChallengeResponse", {{"response", "CancelAuth"}}}});
}

void ChromiumPage::OnTargetInfo(const std::string& url, const std::string& title) {
  if (url == lastUrl_ && title == lastTitle_) return;
  lastUrl_ = url;
  lastTitle_ = title;
  if (host_) host_->PageShown(Wide(url), Wide(title));
}

void ChromiumPage::ShowFailure(const std::wstring& text) {
  failure_ = text;
  if (window_) InvalidateRect(window_, nullptr, TRUE);
}

void ChromiumPage::CaptureLoadedPage() {
  loadedFrame_ = UINT64_MAX;
  ChromiumEngine* engine = engine_;
  std::string session = sessionId_;
  // Captured as the high-DPI frames are: at the device's scale, the window's size.
  engine_->Client().Send("Page.captureScreenshot", {{"format", "jpeg"}, {"quality", kJpegQuality}},
                         sessionId_, [engine, session](const Json& result, const Json* error) {
                           const bool ok = !error && result.contains("data") && result["data"].is_string();
                           engine->OnLoadedPageCaptured(session, ok ? result["data"].get<std::string>() : "");
                         });
}

void ChromiumPage::OnLoadedPageCaptured(std::string base64) {
  // Without a capture, the next frame painted has to do.
  if (base64.empty()) loadedFrame_ = 0;
  else if (decoder_) loadedFrame_ = decoder_->Submit(std::move(base64));
}

void ChromiumPage::ReportPaintedPage() {
  if (!paintPending_ || !failure_.empty() || frame_.serial < loadedFrame_ || !IsWindowVisible(window_))
    return;
  paintPending_ = false;
  if (host_) host_->PagePainted(Wide(loadedUrl_.empty() ? lastUrl_ : loadedUrl_));
}

void ChromiumPage::PaintLatestFrame() {
  framePosted_ = false;
  if (!decoder_ || !decoder_->TakeLatest(frame_)) return;
  HDC dc = GetDC(window_);
  Paint(dc);
  ReleaseDC(window_, dc);
  ++painted_;
  ReportPaintedPage();
  if (onPainted) onPainted(frame_);
}

void ChromiumPage::Paint(HDC dc) {
  RECT rc;
  GetClientRect(window_, &rc);
  if (!failure_.empty() || frame_.width == 0) {
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!failure_.empty()) {
      SetBkMode(dc, TRANSPARENT);
      DrawTextW(dc, failure_.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    return;
  }
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = frame_.width;
  bi.bmiHeader.biHeight = -frame_.height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  // Frames have the window's pixels, painted 1:1; while the window is being
  // resized a frame of the old size shows with white beside it, never stretched.
  SetDIBitsToDevice(dc, 0, 0, frame_.width, frame_.height, 0, 0, 0, frame_.height,
                    frame_.pixels.data(), &bi, DIB_RGB_COLORS);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT right{frame_.width, 0, rc.right, rc.bottom};
  RECT below{0, frame_.height, frame_.width, rc.bottom};
  if (right.left < right.right) FillRect(dc, &right, white);
  if (below.top < below.bottom) FillRect(dc, &below, white);
}

// Closing the target runs the page's beforeunload (no prompt: nobody could
// answer it) and unload handlers; Chromium reports the target destroyed after
// they ran.
void ChromiumPage::RunUnloadHandlers(std::function<void(bool ran)> done) {
  if (closedByUs_ || engine_->Client().Closed()) {
    done(false);
    return;
  }
  closedByUs_ = true;
  unloadDone_ = std::move(done);
  SetTimer(window_, kUnloadTimer, kUnloadBoundMs, nullptr);
  engine_->Client().Send("Target.closeTarget", {{"targetId", targetId_}});
}

bool ChromiumPage::TargetGone() {
  if (!closedByUs_) return false;
  Unloaded(true);
  return true;
}

void ChromiumPage::Unloaded(bool ran) {
  KillTimer(window_, kUnloadTimer);
  std::function<void(bool)> done = std::move(unloadDone_);
  unloadDone_ = nullptr;
  if (done) done(ran);  // last: the close may go on to destroy this page
}

LRESULT CALLBACK ChromiumPage::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<ChromiumPage*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->HandleMessage(msg, wp, lp);
}

LRESULT ChromiumPage::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kFrameReady:
      PaintLatestFrame();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      Paint(dc);
      EndPaint(window_, &ps);
      ReportPaintedPage();
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
    case WM_DPICHANGED_AFTERPARENT:
      ApplyViewport();
      return 0;
    case WM_DPICHANGED:
      ApplyViewport();
      return 0;
    case WM_SETFOCUS:
      // The browser area passes the focus on by posting this message; make
      // it real so the keys come here.
      if (GetFocus() != window_) SetFocus(window_);
      return 0;
    case WM_TIMER:
      if (wp == kUnloadTimer) Unloaded(false);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT && SetPageCursor()) return TRUE;
      break;
    default:
      if (HandleInput(msg, wp, lp)) return 0;
      break;
  }
  return DefWindowProcW(window_, msg, wp, lp);
}

}  // namespace standin::chromium
