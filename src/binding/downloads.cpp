#include "binding/downloads.h"

#include <shobjidl.h>

#include <algorithm>

#include "binding/logic/download_name.h"
#include "binding/thread_check.h"

namespace binding {

DownloadList& DownloadList::Instance() {
  // Lives until the process ends: the runtime's threads may report late.
  static auto& list = *new DownloadList;
  return list;
}

DownloadList::Entry& DownloadList::EntryOf(uint32_t id) {
  auto it = std::find_if(running_.begin(), running_.end(), [id](const Entry& e) { return e.id == id; });
  if (it != running_.end()) return *it;
  running_.emplace_back().id = id;
  return running_.back();
}

void DownloadList::Began(uint32_t id, const std::wstring& name) {
  std::lock_guard<std::mutex> guard(lock_);
  EntryOf(id).name = name;
}

void DownloadList::Updated(cef_download_item_t* item, CefRef<cef_download_item_callback_t> callback) {
  const uint32_t id = item->get_id(item);
  const std::wstring path = TakeUserFreeString(item->get_full_path(item));
  const bool running = item->is_in_progress(item) != 0;
  const bool failed = !running && item->is_interrupted(item) && !item->is_canceled(item);
  const int64_t received = item->get_received_bytes(item), total = item->get_total_bytes(item);
  CefRef<cef_download_item_callback_t> released;  // the reference let go of, outside the lock
  std::lock_guard<std::mutex> guard(lock_);
  Entry& entry = EntryOf(id);
  // The user may have chosen another name in the "Save As" dialog.
  if (const size_t slash = path.find_last_of(L"\\/"); slash != std::wstring::npos) entry.name = path.substr(slash + 1);
  if (running) {
    entry.placed = !path.empty();
    entry.received = received;
    entry.total = total;
    released = std::exchange(entry.callback, std::move(callback));
    return;
  }
  if (failed) failed_.push_back(entry.name.empty() ? SafeDownloadName(L"") : entry.name);
  released = std::move(entry.callback);
  running_.erase(running_.begin() + (&entry - running_.data()));
}

void DownloadList::ShowProgress(HWND mainWindow) {
  int64_t received = 0, total = 0;
  bool any = false, sized = true;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const Entry& e : running_) {
      if (!e.callback || !e.placed) continue;  // not under way yet: the user chooses where it goes
      any = true;
      sized = sized && e.total > 0;
      received += e.received;
      total += e.total;
    }
  }
  if (!any && !progressShown_) return;
  if (!taskbar_ && FAILED(CoCreateInstance(__uuidof(TaskbarList), nullptr, CLSCTX_INPROC_SERVER,
                                           __uuidof(ITaskbarList3), reinterpret_cast<void**>(&taskbar_)))) {
    taskbar_ = nullptr;
    return;  // no taskbar to show it on
  }
  progressShown_ = any;
  if (!any) {
    taskbar_->SetProgressState(mainWindow, TBPF_NOPROGRESS);
  } else if (!sized) {
    taskbar_->SetProgressState(mainWindow, TBPF_INDETERMINATE);
  } else {
    taskbar_->SetProgressState(mainWindow, TBPF_NORMAL);
    taskbar_->SetProgressValue(mainWindow, static_cast<ULONGLONG>(received), static_cast<ULONGLONG>(total));
  }
}

void DownloadList::ShowChanges(HWND mainWindow) {
  // COM's taskbar object and the boxes belong to the main thread.
  if (!OnMainThread(L"TChromium.OnDownloadUpdated")) return;
  ShowProgress(mainWindow);
  std::vector<std::wstring> failed;
  {
    std::lock_guard<std::mutex> guard(lock_);
    failed.swap(failed_);
  }
  for (const std::wstring& name : failed)
    MessageBoxW(mainWindow, DownloadFailedText(name).c_str(), L"MIREL Relat\u00f3rios", MB_ICONERROR | MB_OK);
}

void DownloadList::CancelAll() {
  if (!OnMainThread(L"TCefApplication.Free")) return;
  std::vector<CefRef<cef_download_item_callback_t>> callbacks;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (Entry& e : running_)
      if (e.callback) callbacks.push_back(std::move(e.callback));
    running_.clear();
    failed_.clear();
  }
  // The runtime carries the cancel out on its UI thread, ahead of the browsers' close.
  for (auto& callback : callbacks) callback->cancel(callback.get());
  callbacks.clear();
  if (taskbar_) std::exchange(taskbar_, nullptr)->Release();
}

}  // namespace binding
