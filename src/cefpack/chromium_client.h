// The browser component's side of its browsers: the answers the runtime asks
// for and the record of the browser, shared between the main thread and the
// runtime's UI thread under a lock of its own.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <set>

#include "runtime_api/cef_runtime_api.h"

namespace cefpack {

class ChromiumClient : public std::enable_shared_from_this<ChromiumClient> {
 public:
  ChromiumClient();
  const cef_client_t* Callbacks() const { return &callbacks_; }

  // Main thread, around a creation request.
  bool RequestUnderWay() const;
  void BeginRequest(HWND area);  // before the runtime is asked: it may answer at once

  int BrowserId() const;
  bool Initialized() const;
  // The first browser, when it was created, is not closing and the runtime
  // still knows it; 0 otherwise.
  int LiveBrowserId() const;
  // The component is going away: nothing more is done for it.
  void Detach();
  // The runtime may still call this client (a browser or request it did not report closed).
  bool MayStillBeCalled() const;

  // "Voltar": the step back, carried out on the runtime's UI thread.
  void PostGoBack();

 private:
  static void CEF_RUNTIME_CALL OnAfterCreated(void* opaque, int browserId);
  static void CEF_RUNTIME_CALL OnBeforeClose(void* opaque, int browserId);
  static int CEF_RUNTIME_CALL OnBeforeBrowse(void*, int, const wchar_t*, int);
  static int CEF_RUNTIME_CALL GetAuthCredentials(void*, int, int, const wchar_t*, int, const wchar_t*,
                                                 const wchar_t*);
  static int CEF_RUNTIME_CALL OnCertificateError(void*, int, int, const wchar_t*);
  static void CEF_RUNTIME_CALL GoBackTask(void* context);

  cef_client_t callbacks_{};
  mutable std::mutex lock_;
  HWND area_ = nullptr;
  bool requestUnderWay_ = false;
  int browserId_ = 0;
  bool initialized_ = false;
  bool closing_ = false;
  bool detached_ = false;
  std::set<int> otherBrowsers_;  // pop-ups: never the target of the commands
};

}  // namespace cefpack
