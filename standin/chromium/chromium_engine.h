// The page engine that renders with Chromium, driven over the DevTools protocol.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "chromium/json.h"
#include "engine/page_engine.h"

namespace standin {

// True when a Chromium-family browser is installed where this engine looks.
bool ChromiumInstalled();
// Null when Chromium cannot be started.
std::unique_ptr<PageEngine> CreateChromiumEngine();

namespace chromium {

class ChromiumProcess;
class DevToolsClient;
class UiDispatcher;
class ChromiumPage;
class PopupWindow;
class ChromiumDownload;

class ChromiumEngine : public PageEngine {
 public:
  // Starts Chromium (extra command-line flags appended) and connects to it.
  static std::unique_ptr<ChromiumEngine> Start(const std::vector<std::string>& extraFlags = {});
  ~ChromiumEngine() override;

  std::unique_ptr<PageView> CreateView(HWND parent, const RECT& bounds, DWORD style,
                                       const std::wstring& url, PageHost* host) override;
  std::unique_ptr<PageView> CreatePopupView(HWND parent, const RECT& bounds, DWORD style,
                                            const std::wstring& url, const std::string& target,
                                            PageHost* host) override;
  void Shutdown() override;

  DevToolsClient& Client() { return *client_; }
  // Runs work on the UI thread; dropped once the engine is shutting down.
  void PostToUi(std::function<void()> work);
  bool ChromiumGone() const { return gone_; }
  // Attaches to a target and opens it in a window as a child of parent.
  std::unique_ptr<ChromiumPage> OpenPage(const std::string& targetId, HWND parent,
                                         const RECT& bounds, DWORD style, PageHost* host);
  void ForgetPage(ChromiumPage* page);
  // UI thread: a page of ours has loaded; the page Chromium opened by itself can go.
  void OnFirstPageLoaded();
  // Asks for the target's address and title again (Chromium does not report
  // a title that the page's document sets) and hands them to its page.
  void RefreshTargetInfo(const std::string& targetId);
  void ClosePopup(PopupWindow* popup);
  // Reading thread: hands a capture to the page of the session, if it is still there.
  void OnLoadedPageCaptured(const std::string& sessionId, std::string base64);
  // Chromium's own resident memory figure is read by the benchmark.
  ChromiumProcess* Process() { return process_.get(); }

 private:
  ChromiumEngine() = default;
  void OnEvent(const std::string& method, const Json& params, const std::string& sessionId);
  void OnBrowserEvent(const std::string& method, const Json& params);
  void OnPopupCreated(const std::string& targetId, const std::string& openerId,
                      const std::string& url);
  ChromiumPage* PageByTarget(const std::string& targetId);
  void OnChromiumGone();
  // Downloads (chromium_download.cpp): Chromium saves them in a private
  // folder; the page's host decides where each goes. UI thread.
  void AllowDownloads();
  void OnDownloadWillBegin(const Json& params);
  void OnDownloadProgress(const Json& params);

  std::unique_ptr<ChromiumProcess> process_;
  std::unique_ptr<DevToolsClient> client_;
  std::mutex dispatcherLock_;
  std::unique_ptr<UiDispatcher> dispatcher_;
  std::mutex pagesLock_;
  std::map<std::string, ChromiumPage*> pagesBySession_;
  std::vector<std::unique_ptr<PopupWindow>> popups_;
  std::string initialTargetId_;
  std::map<std::string, std::shared_ptr<ChromiumDownload>> downloads_;  // by guid, UI thread
  std::atomic<bool> gone_{false};
  bool shutDown_ = false;
};

}  // namespace chromium
}  // namespace standin
