// A download of the text view: a link whose response is an attachment is
// fetched on the load's worker thread into a temporary file; each step is
// posted to the view's window, which hands it to the page's host.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/page_engine.h"
#include "text/http_fetch.h"

namespace standin {

constexpr UINT WM_TEXT_DOWNLOAD = WM_APP + 3;  // lParam: an event of TextDownload's

class TextDownload : public DownloadTransfer, public std::enable_shared_from_this<TextDownload> {
 public:
  TextDownload(HWND view, std::wstring url) : view_(view), url_(std::move(url)) {}
  ~TextDownload() override;

  void Cancel() override { cancelled_ = true; }

  // Worker thread: the sink for the fetch, then the end of the transfer.
  AttachmentSink Sink();
  void Finish(bool complete);

  // The view's window: an event of WM_TEXT_DOWNLOAD goes to host (null: the
  // view is gone, the event is dropped).
  static void Deliver(LPARAM event, PageHost* host);

 private:
  struct Event;
  bool Post(Event* event);
  bool Begins(const std::wstring& fileName, int64_t total);
  bool Piece(const char* data, size_t size);

  HWND view_;
  std::wstring url_;
  std::atomic<bool> cancelled_{false};
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::wstring tempFile_;
  int64_t received_ = 0, total_ = -1;
};

}  // namespace standin
