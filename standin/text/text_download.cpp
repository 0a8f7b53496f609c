/*
 * Writes an attachment to a temporary file on the worker thread and reports each step to the
 * view's window by posted messages. The sink calls Begins, then Piece for each block; Finish comes
 * last. An Event belongs to its message until Deliver takes it back, and its shared_ptr keeps the
 * download alive meanwhile. Byte counts travel inside the events, and the atomic cancelled_
 * carries a stop request from one thread to the other.
 */
#include "text/text_download.h"

#include <utility>

namespace standin {

struct TextDownload::Event {
  enum class Kind { kBegins, kProgress, kEnded } kind;
  std::shared_ptr<TextDownload> download;
  std::wstring name;
  int64_t received = 0, total = -1;
  bool complete = false;
};

TextDownload::~TextDownload() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

AttachmentSink TextDownload::Sink() {
  return AttachmentSink{[this](const std::wstring& name, int64_t total) { return Begins(name, total); },
                        [this](const char* data, size_t size) { return Piece(data, size); }};
}

bool TextDownload::Post(Event* event) {
  if (PostMessageW(view_, WM_TEXT_DOWNLOAD, 0, reinterpret_cast<LPARAM>(event))) return true;
  delete event;
  cancelled_ = true;  // the view is gone
  return false;
}

bool TextDownload::Begins(const std::wstring& fileName, int64_t total) {
  wchar_t folder[MAX_PATH + 1] = {}, path[MAX_PATH + 1] = {};
  if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"sdl", 0, path)) return false;
  tempFile_ = path;
  file_ = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) {
    // GetTempFileNameW has already created the file, so it is removed when it cannot be opened.
    DeleteFileW(path);
    return false;
  }
  total_ = total;
  // shared_from_this requires that a shared_ptr already owns the download.
  return Post(new Event{Event::Kind::kBegins, shared_from_this(), fileName, 0, total});
}

bool TextDownload::Piece(const char* data, size_t size) {
  if (cancelled_) return false;
  DWORD written = 0;
  if (!WriteFile(file_, data, static_cast<DWORD>(size), &written, nullptr) || written != size) return false;
  received_ += static_cast<int64_t>(size);
  return Post(new Event{Event::Kind::kProgress, shared_from_this(), L"", received_, total_});
}

void TextDownload::Finish(bool complete) {
  if (file_ == INVALID_HANDLE_VALUE) return;  // it never began
  // Closed before the delete and before kEnded is posted, because the file was opened without
  // sharing.
  CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE));
  complete = complete && !cancelled_;
  if (!complete) DeleteFileW(tempFile_.c_str());  // a cancelled or broken transfer leaves nothing
  if (cancelled_) return;  // the runtime asked for it: no end to report
  // If the view is gone, nobody will receive the finished file.
  if (!Post(new Event{Event::Kind::kEnded, shared_from_this(), L"", received_, total_, complete}) && complete)
    DeleteFileW(tempFile_.c_str());
}

void TextDownload::Deliver(LPARAM lp, PageHost* host) {
  std::unique_ptr<Event> event(reinterpret_cast<Event*>(lp));
  TextDownload& d = *event->download;
  if (!host) {
    // Makes the worker stop at its next piece. A finished file is deleted here, as there is no
    // host to take it.
    d.cancelled_ = true;
    if (event->kind == Event::Kind::kEnded && event->complete) DeleteFileW(d.tempFile_.c_str());
    return;
  }
  switch (event->kind) {
    case Event::Kind::kBegins:
      host->DownloadBegins(event->download, d.url_, event->name, event->total);
      break;
    case Event::Kind::kProgress:
      host->DownloadProgress(&d, event->received, event->total);
      break;
    case Event::Kind::kEnded:
      host->DownloadEnded(&d, event->complete, d.tempFile_);
      break;
  }
}

}  // namespace standin
