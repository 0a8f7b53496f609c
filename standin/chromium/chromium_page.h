// One Chromium page target shown in a child window: its frames painted, the
// window's size and DPI given to the page, mouse and keys passed on.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "chromium/frame_decoder.h"
#include "chromium/json.h"
#include "chromium/logic/input_mapping.h"
#include "chromium/logic/page_geometry.h"
#include "engine/page_engine.h"

namespace standin::chromium {

class ChromiumEngine;

class ChromiumPage : public PageView {
 public:
  // Wraps an existing, attached target. Use ChromiumEngine to make one.
  ChromiumPage(ChromiumEngine* engine, std::string targetId, std::string sessionId,
               PageHost* host);
  ~ChromiumPage() override;

  // Creates the window and starts the page's session (size, frames, requests).
  bool Open(HWND parent, const RECT& bounds, DWORD style);

  // PageView
  HWND Window() const override { return window_; }
  void Navigate(const std::wstring& url) override;
  bool CanGoBack() override;
  void GoBack() override;
  void Print() override;
  void Reload() override;
  void SetZoom(double factor) override;
  void RunUnloadHandlers(std::function<void(bool ran)> done) override;

  const std::string& TargetId() const { return targetId_; }
  const std::string& SessionId() const { return sessionId_; }
  // A pop-up's page is under way before we attach to it.
  void MarkCommitted() { pageCommitted_ = true; }
  PageHost* Host() const { return host_; }
  // UI thread: the target is gone. True when we closed it (the browser's
  // close), false when the page closed itself.
  bool TargetGone();

  // Reading thread: a frame of the screencast, acknowledged once its decoding
  // starts (or it is dropped) so the next one is made meanwhile.
  void OnScreencastFrame(const Json& params);
  // UI thread: the page's other events.
  void OnEvent(const std::string& method, const Json& params);
  // UI thread: the target's address or title changed.
  void OnTargetInfo(const std::string& url, const std::string& title);
  // UI thread: Chromium or the page's renderer is gone; the window says so.
  void ShowFailure(const std::wstring& text);
  // Reading thread: the capture of the page asked for at its load event
  // (empty if Chromium could not make it).
  void OnLoadedPageCaptured(std::string base64);
  // Called after each painted frame (for measurements).
  std::function<void(const Frame&)> onPainted;
  uint64_t FramesPainted() const { return painted_; }
  uint64_t FramesSkipped() const { return decoder_ ? decoder_->Skipped() : 0; }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  void Send(const std::string& method, Json params = Json::object());
  void AckScreencastFrame(int frameNumber);
  void ApplyViewport();
  void PaintLatestFrame();
  void Paint(HDC dc);
  void CaptureLoadedPage();
  void ReportPaintedPage();
  void OnRequestPaused(const Json& params);
  void OnAuthRequired(const Json& params);
  void OnCertificateError(const Json& params);
  void ShowCertificateErrorPage(const std::string& url);
  std::optional<Json> History();
  void CaptureLoop();
  void StopCapturing();
  // The user acted on the page: capture soon (high-DPI painting).
  void WakeCapture();

  // Input (chromium_input.cpp)
  bool HandleInput(UINT msg, WPARAM wp, LPARAM lp);
  bool KeyTaken(UINT msg, WPARAM wp, LPARAM lp);
  void SendMouse(const char* type, int x, int y, const char* button, int clickCount);
  void SendWheel(int x, int y, double dx, double dy);
  void SendKey(const char* type, WPARAM vk, LPARAM lp);
  void SendChar(wchar_t c);
  void ProbeCursor(int x, int y);
  bool SetPageCursor();
  int Modifiers() const;
  int ButtonsDown() const;

  ChromiumEngine* engine_;
  std::string targetId_;
  std::string sessionId_;
  PageHost* host_;
  HWND window_ = nullptr;
  std::unique_ptr<FrameDecoder> decoder_;
  std::atomic<bool> framePosted_{false};
  Frame frame_;
  std::atomic<uint64_t> painted_{0};
  Viewport viewport_;
  double zoom_ = 1.0;  // the browser's zoom, kept for every page of the view
  // Screencast frames come at CSS-pixel size: above 96 DPI each one only says
  // "the page changed" and a capture at the device's scale is painted instead.
  std::atomic<bool> captureFrames_{false};
  std::mutex captureLock_;
  std::condition_variable captureWake_;
  bool pageChanged_ = false;
  bool stopCapturing_ = false;
  std::thread capturer_;
  std::wstring failure_;
  // The main frame's document request under way, and the origins whose bad
  // certificate the embedder accepted (later requests there go through, as
  // the runtime remembers the decision).
  std::string documentUrl_;
  std::vector<std::string> acceptedOrigins_;
  // A refused page being loaded again with Chromium's own certificate check,
  // which shows its error page: not a navigation of the embedder's.
  std::string refusedUrl_;
  bool errorPageAsked_ = false;
  std::string lastUrl_, lastTitle_;
  // The page loaded last, reported once a frame made after its load is
  // painted in the visible window: frames on their way at the load event can
  // still show the page before it (blank), so the page is captured then and
  // that capture's frame, or a newer one, is the first that counts.
  std::string loadedUrl_;
  bool paintPending_ = false;
  std::atomic<uint64_t> loadedFrame_{UINT64_MAX};
  // Chromium's renderer can crash when the mouse moves over the page (or its
  // cursor is asked for) while the first navigation leaves the initial empty
  // document: mouse moves wait until a page has committed.
  bool pageCommitted_ = false;
  // The browser's close closed the target to run its unload handlers; done
  // is waiting for its end.
  bool closedByUs_ = false;
  std::function<void(bool)> unloadDone_;
  void Unloaded(bool ran);
  // Input state
  int clickCount_ = 0;
  const char* pressedButton_ = "none";
  wchar_t highSurrogate_ = 0;
  std::atomic<bool> probing_{false};
  std::atomic<int> probeX_{-1}, probeY_{-1};
  CursorShape cursor_ = CursorShape::Arrow;
  ULONGLONG lastInputTick_ = 0;
};

}  // namespace standin::chromium
