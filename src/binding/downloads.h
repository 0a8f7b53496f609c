// The downloads of this process. The runtime's UI thread reports them (the
// download handler below decides where each goes); the main thread shows
// their progress on the main window's taskbar button, tells the user of one
// that failed, and cancels those still running when the program closes.
// Nothing about a download outlives it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "binding/cef_objects.h"

struct ITaskbarList3;

namespace binding {

class ChromiumClient;

// Posted to a browser area when a download changed; its handler (main thread)
// calls DownloadList::ShowChanges.
constexpr UINT WM_CEF_DOWNLOAD_CHANGED = WM_APP + 0x0C10;

// The download handler of client's browsers, with one reference.
cef_download_handler_t* NewDownloadHandler(const std::shared_ptr<ChromiumClient>& client);

class DownloadList {
 public:
  static DownloadList& Instance();

  // UI thread: the user is being asked where the download goes.
  void Began(uint32_t id, const std::wstring& name);
  // UI thread: the runtime's report; the callback's reference is kept while
  // the download runs (to cancel it) and released once it ended.
  void Updated(cef_download_item_t* item, CefRef<cef_download_item_callback_t> callback);

  // Main thread: the taskbar button of mainWindow shows the progress of the
  // downloads running, and each one that failed is reported in a box.
  void ShowChanges(HWND mainWindow);
  // Main thread, before the browsers close: every download still running is cancelled.
  void CancelAll();

 private:
  struct Entry {
    uint32_t id = 0;
    std::wstring name;
    int64_t received = 0, total = 0;
    CefRef<cef_download_item_callback_t> callback;  // while it runs
    bool placed = false;  // its path is chosen: the runtime reports some before that
  };
  DownloadList() = default;
  Entry& EntryOf(uint32_t id);
  void ShowProgress(HWND mainWindow);

  std::mutex lock_;
  std::vector<Entry> running_;
  std::vector<std::wstring> failed_;  // names not yet reported
  ITaskbarList3* taskbar_ = nullptr;  // main thread, made on first use
  bool progressShown_ = false;
};

}  // namespace binding
