// One headless Chromium for the whole process: started with a fresh user-data
// folder, reached over DevTools on 127.0.0.1, ended with our process.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "chromium/logic/devtools_port.h"

namespace standin::chromium {

// Where a Chromium-family browser is installed; empty if none is.
std::wstring FindChromiumBrowser();

class ChromiumProcess {
 public:
  // Starts Chromium and waits for its DevTools endpoint. Null when it cannot
  // be started or never opens the endpoint.
  static std::unique_ptr<ChromiumProcess> Start(const std::vector<std::string>& extraFlags);
  // Ends Chromium if it still runs and removes its user-data folder.
  ~ChromiumProcess();
  ChromiumProcess(const ChromiumProcess&) = delete;
  ChromiumProcess& operator=(const ChromiumProcess&) = delete;

  const DevToolsEndpoint& Endpoint() const { return endpoint_; }
  // The private folder Chromium saves downloads in (inside its user-data
  // folder, removed with it), as Windows names it and as Chromium does.
  std::wstring DownloadFolder() const { return userDataDir_ + L"\\downloads"; }
  std::string DownloadFolderForChromium() const;
  bool Exited() const { return exited_; }
  // Called once, on a thread of the process object, when Chromium has ended.
  void OnExit(std::function<void()> callback);
  // Waits up to timeoutMs for Chromium to end by itself.
  bool WaitExit(DWORD timeoutMs);

 private:
  ChromiumProcess() = default;
  bool Launch(const std::wstring& browser, const std::vector<std::string>& flags);
  bool LaunchUnderWine(const std::vector<std::string>& flags);
  bool LaunchNative(const std::wstring& browser, const std::vector<std::string>& flags);
  bool WaitForEndpoint(DWORD timeoutMs);
  void Kill();
  void MarkExited();

  std::wstring userDataDir_;
  DevToolsEndpoint endpoint_;
  std::thread waiter_;
  HANDLE exitEvent_ = nullptr;
  HANDLE process_ = nullptr;  // native Windows only
  HANDLE job_ = nullptr;      // native Windows only
  std::atomic<bool> exited_{false};
  std::mutex callbackLock_;
  std::function<void()> onExit_;
};

}  // namespace standin::chromium
