// The runtime objects of a download handed to the embedder: the item (a
// snapshot of the download, usable during the call that hands it over), the
// callback that says where it goes, and the callback that acts on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "capi/cef_capi.h"

namespace standin {

struct DownloadSnapshot {
  uint32_t id = 0;
  std::wstring url, suggestedName, fullPath, mimeType;
  int64_t received = 0, total = -1;
  bool inProgress = false, complete = false, canceled = false, interrupted = false;
};
// The item's members answer while *usable is true (the call); later calls are traced as misuse.
cef_download_item_t* NewDownloadItemObject(DownloadSnapshot snapshot, std::shared_ptr<bool> usable);

// How the embedder answered on_before_download; cont called after the call
// runs later (called on any thread, it runs on the UI thread).
struct BeforeDownloadAnswer {
  std::mutex lock;  // cont may come from any thread
  bool continued = false;
  std::wstring path;
  bool showDialog = false;
  std::function<void(const std::wstring& path, bool showDialog)> later;  // set once the call returned
};
cef_before_download_callback_t* NewBeforeDownloadCallbackObject(std::shared_ptr<BeforeDownloadAnswer> answer);

// cancel: runs the cancel of download id (any thread).
cef_download_item_callback_t* NewDownloadItemCallbackObject(uint32_t id, std::function<void(uint32_t)> cancel);

}  // namespace standin
