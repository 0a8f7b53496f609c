// What the stand-in runtime needs of a page engine. Two engines implement it:
// the text view (fast, deterministic, for tests) and Chromium driven over the
// DevTools protocol (real pages). Every call is made on the runtime's UI
// thread, and every PageHost callback arrives there too.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace standin {

// The message a window procedure is handling, as its thread took it from the queue.
inline MSG CurrentMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const DWORD pos = GetMessagePos();
  return MSG{hwnd, msg, wp, lp, static_cast<DWORD>(GetMessageTime()),
             POINT{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))}};
}

// A download the engine fetches into a temporary file of its own; the runtime
// decides with the embedder where it goes. The engine reports the transfer
// with the same object until it ends.
class DownloadTransfer {
 public:
  virtual ~DownloadTransfer() = default;
  // Stops the transfer; the engine removes its temporary file and reports no
  // end (UI thread).
  virtual void Cancel() = 0;
};

// The browser's side of a page: how the page asks the embedder. Answers follow
// the runtime's rules (see cef_client_t): the browser object turns them into
// calls on the embedder's client.
class PageHost {
 public:
  virtual ~PageHost() = default;
  // A navigation is about to start; false cancels it.
  virtual bool AllowNavigation(const std::wstring& url, bool userGesture) = 0;
  // A server or proxy asks for credentials; false declines with no prompt.
  virtual bool AllowCredentialsPrompt(bool isProxy, const std::wstring& host, int port,
                                      const std::wstring& realm,
                                      const std::wstring& scheme) = 0;
  // A certificate error; false refuses the page.
  virtual bool AllowCertificateError(int certError, const std::wstring& url) = 0;
  // The page opens a pop-up; false blocks it. When allowed, the engine opens it
  // in a top-level window of the runtime's own (never a target of the
  // embedder's commands).
  virtual bool AllowPopup(const std::wstring& url) = 0;
  // The page on show changed (loaded, failed, went back): for the trace.
  virtual void PageShown(const std::wstring& url, const std::wstring& title) = 0;
  // A load failed with the runtime's error code and the engine shows its own
  // error page instead: for the trace (the runtime's on_load_error).
  virtual void LoadFailed(int errorCode, const std::wstring& url) { (void)errorCode, (void)url; }
  // The page on show has been painted in its window for the first time: for
  // the trace, so that scripts wait for the page itself, not for a clock.
  virtual void PagePainted(const std::wstring& url) { (void)url; }
  // After AllowPopup allowed it: a host that makes pop-ups browsers of their
  // own (as the runtime does) opens it and answers true; the engine then opens
  // no window of its own. target: the engine's page already opened for it
  // (empty: none, the pop-up's browser loads url).
  virtual bool OpenPopupBrowser(const std::wstring& /*url*/, const std::string& /*target*/) { return false; }
  // The page closes its own window (window.close()).
  virtual void CloseRequested() {}
  // A key message of the page's window (key down or up, character), before
  // the page sees it: true when the runtime's embedder consumed it and the
  // page must not get it.
  virtual bool KeyBeforePage(const MSG& /*msg*/) { return false; }

  // A response is a download (the runtime keeps the transfer while it lives).
  // A host that takes no downloads cancels it, as the runtime does without a
  // download handler.
  virtual void DownloadBegins(std::shared_ptr<DownloadTransfer> transfer, const std::wstring& url,
                              const std::wstring& suggestedName, int64_t totalBytes) {
    (void)url, (void)suggestedName, (void)totalBytes;
    transfer->Cancel();
  }
  // totalBytes < 0: unknown.
  virtual void DownloadProgress(DownloadTransfer* transfer, int64_t receivedBytes, int64_t totalBytes) {
    (void)transfer, (void)receivedBytes, (void)totalBytes;
  }
  // The transfer ended: complete (the whole file is tempFile, the runtime's
  // from now on) or broken (the engine removed what it had).
  virtual void DownloadEnded(DownloadTransfer* transfer, bool complete, const std::wstring& tempFile) {
    (void)transfer, (void)complete;
    if (complete) DeleteFileW(tempFile.c_str());
  }
};

// One page in one child window.
class PageView {
 public:
  virtual ~PageView() = default;
  virtual HWND Window() const = 0;
  virtual void Navigate(const std::wstring& url) = 0;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  // Shows the Windows print dialog and prints the page on show; nothing is
  // printed when the user cancels. The outcome stays with the runtime.
  virtual void Print() = 0;
  // Loads the page on show again (the same history entry).
  virtual void Reload() = 0;
  // Shows the page at this size (1.0: as designed); the view keeps it for
  // every later page.
  virtual void SetZoom(double factor) = 0;
  // The browser closes: the page's unload handlers run, and done(true) comes
  // (UI thread) once they have; the page is gone then, its window keeps its
  // last picture. done(false) when they could not run: a view that runs no
  // script calls it at once.
  virtual void RunUnloadHandlers(std::function<void(bool ran)> done) { done(false); }
};

class PageEngine {
 public:
  virtual ~PageEngine() = default;
  // Creates the page's window as a child of parent with the given bounds and
  // style, and starts loading url. Returns null when the engine cannot.
  virtual std::unique_ptr<PageView> CreateView(HWND parent, const RECT& bounds, DWORD style,
                                               const std::wstring& url, PageHost* host) = 0;
  // A view showing the page the engine already opened for a pop-up (the
  // target handed to OpenPopupBrowser); a new page for url when empty.
  virtual std::unique_ptr<PageView> CreatePopupView(HWND parent, const RECT& bounds, DWORD style,
                                                    const std::wstring& url, const std::string& /*target*/,
                                                    PageHost* host) {
    return CreateView(parent, bounds, style, url, host);
  }
  // Ends the engine: every view is gone by then.
  virtual void Shutdown() = 0;
};

// The engine chosen by STANDIN_CEF_ENGINE ("text" or "chromium"); without the
// variable, Chromium when it is installed, else the text view.
std::unique_ptr<PageEngine> CreatePageEngine();

}  // namespace standin
