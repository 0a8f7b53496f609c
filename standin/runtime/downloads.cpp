/*
 * Takes each download from its start to one final state, asking the embedder's handler where the
 * file goes. Begin adds a record and calls the handler; the answer reaches Continue at once or
 * later, while Progress and Ended bring in news of the transfer. Finishing needs both a chosen
 * path and an ended transfer, in either order, so Continue and Ended each check for the other half
 * before calling Finish. Finish and Cancel erase the record, so late callbacks hold an id and look
 * it up again. The map has no lock: callbacks from other threads arrive through ui::Post.
 */
#include "runtime/downloads.h"

#include <map>

#include "runtime/browser_objects.h"
#include "runtime/browsers.h"
#include "runtime/cef_strings.h"
#include "runtime/download_objects.h"
#include "runtime/ref_counting.h"
#include "runtime/save_as_dialog.h"
#include "runtime/trace.h"
#include "runtime/ui_thread.h"

namespace standin::downloads {
namespace {

// kDeciding lasts until Continue has a path, including the time a save dialog is open. The last
// three states are seen only in the final report, as the record is erased right after it.
enum class State { kDeciding, kInProgress, kComplete, kCanceled, kInterrupted };

const char* StateName(State state) {
  switch (state) {
    case State::kDeciding: return "deciding";
    case State::kInProgress: return "in_progress";
    case State::kComplete: return "complete";
    case State::kCanceled: return "canceled";
    case State::kInterrupted: return "interrupted";
  }
  return "";
}

struct Record {
  int browserId = 0;
  std::shared_ptr<DownloadTransfer> transfer;
  std::wstring url, suggestedName, path;
  int64_t received = 0, total = -1;
  State state = State::kDeciding;
  // ended: the transfer is over. endedComplete: tempFile is a whole file that this record must
  // still move or delete.
  bool ended = false, endedComplete = false;
  bool reported = false;     // on_download_updated was called for it
  bool browserGone = false;  // it goes on silently, unreported
  std::wstring tempFile;
};

// A map keeps references to a record valid while others come and go during handler calls, until
// that record itself is erased.
std::map<uint32_t, Record> g_records;
// Starts at 1 because IdOf returns 0 for a transfer without a record.
uint32_t g_nextId = 1;

std::string IdText(uint32_t id) { return "download=" + std::to_string(id); }

// Comparing addresses is enough: the record's shared pointer keeps the transfer alive, so no other
// can take its address meanwhile.
uint32_t IdOf(DownloadTransfer* transfer) {
  for (auto& [id, record] : g_records)
    if (record.transfer.get() == transfer) return id;
  return 0;
}

// Complete is 100 even for an empty file. Otherwise 300 of 1200 bytes gives 25, and an unknown
// total gives -1.
int Percent(const Record& r) {
  if (r.state == State::kComplete) return 100;
  return r.total > 0 ? static_cast<int>(r.received * 100 / r.total) : -1;
}

Held<cef_download_handler_t> HandlerOf(int browserId) {
  Held<cef_client_t> client(browsers::ClientOf(browserId), "cef_client_t");
  return Fetch(client.get(), &cef_client_t::get_download_handler, "cef_download_handler_t");
}

DownloadSnapshot SnapshotOf(uint32_t id, const Record& r) {
  DownloadSnapshot s;
  s.id = id;
  s.url = r.url;
  s.suggestedName = r.suggestedName;
  s.fullPath = r.path;
  s.received = r.received;
  s.total = r.total;
  s.inProgress = r.state == State::kInProgress || r.state == State::kDeciding;  // under way, its path not yet chosen
  s.complete = r.state == State::kComplete;
  s.canceled = r.state == State::kCanceled;
  s.interrupted = r.state == State::kInterrupted;
  return s;
}

// Declared early because Report needs it, while its definition calls Cancel, which calls Report.
void CancelFromEmbedder(uint32_t id);

// on_download_updated with the download as it is now.
void Report(uint32_t id, Record& r) {
  if (r.browserGone) return;
  r.reported = true;
  Trace("download_updated", IdText(id) + " state=" + StateName(r.state) + " percent=" + std::to_string(Percent(r)) +
                                " received=" + std::to_string(r.received) + " total=" + std::to_string(r.total));
  auto handler = HandlerOf(r.browserId);
  auto fn = MemberOf(handler.get(), &cef_download_handler_t::on_download_updated);
  if (!fn) return;
  auto usable = std::make_shared<bool>(true);
  // The cancel is posted, not run in place: a handler cancelling from inside this call would
  // otherwise erase the record that Report's caller is still using.
  fn(handler.get(), NewBrowserObject(r.browserId), NewDownloadItemObject(SnapshotOf(id, r), usable),
     NewDownloadItemCallbackObject(id, [](uint32_t which) { ui::Post([which] { CancelFromEmbedder(which); }); }));
  *usable = false;
}

// The download stops short: its transfer (or its finished file) goes.
void Drop(Record& r) {
  // A running transfer is cancelled; a finished one leaves a file to delete; one that ended in
  // failure needs neither. The flags set afterwards make a second Drop do nothing.
  if (!r.ended) r.transfer->Cancel();
  else if (r.endedComplete) DeleteFileW(r.tempFile.c_str());
  r.ended = true;
  r.endedComplete = false;
}

void Cancel(uint32_t id, const char* reason, bool report) {
  auto it = g_records.find(id);
  if (it == g_records.end()) return;
  Record& r = it->second;
  Drop(r);
  r.state = State::kCanceled;
  Trace("download_cancelled", IdText(id) + " reason=" + reason);
  // An embedder that has already seen an update also gets the final one, even if the caller asked
  // for no report. The state is set before this and the record erased after it, since Report reads
  // both.
  if (report || r.reported) Report(id, r);
  g_records.erase(it);
}

void CancelFromEmbedder(uint32_t id) {
  auto it = g_records.find(id);
  // A kept callback may fire after the record is gone, or while the final report is being made.
  if (it == g_records.end() ||
      (it->second.state != State::kInProgress && it->second.state != State::kDeciding))
    return;  // already over
  Cancel(id, "callback", true);
}

// The transfer has ended and the path is known: the file goes there.
void Finish(uint32_t id) {
  // The id must exist, as operator[] would add an empty record; both callers have just found it.
  Record& r = g_records[id];
  // Replaces a file already at the path, and copies when the temporary file is on another volume.
  // A failed move counts as interrupted, and the temporary file is deleted.
  if (r.endedComplete && MoveFileExW(r.tempFile.c_str(), r.path.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    r.state = State::kComplete;
    // Makes the last report agree with itself: 900 received with total -1 becomes 900 of 900.
    r.received = r.total = std::max(r.received, r.total);
    Trace("download_complete", IdText(id) + " path=" + Utf8(r.path));
  } else {
    if (r.endedComplete) DeleteFileW(r.tempFile.c_str());
    r.state = State::kInterrupted;
    Trace("download_interrupted", IdText(id) + " reason=" + (r.endedComplete ? "move" : "transfer"));
  }
  Report(id, r);
  g_records.erase(id);
}

// The embedder said where the download goes.
void Continue(uint32_t id, std::wstring path, bool showDialog) {
  auto it = g_records.find(id);
  if (it == g_records.end() || it->second.state != State::kDeciding) return;
  if (path.empty()) {  // the suggested name in a temporary folder
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW's result ends in a backslash, so the name follows directly.
    path = std::wstring(temp) + it->second.suggestedName;
  }
  Trace("download_continue", IdText(id) + " dialog=" + (showDialog ? "1" : "0") + " path=" + Utf8(path));
  if (showDialog) {
    path = AskSavePath(browsers::WindowOf(it->second.browserId), path);
    it = g_records.find(id);  // the dialog ran this thread's work meanwhile
    if (it == g_records.end()) return;
    if (path.empty()) return Cancel(id, "dialog", true);
  }
  Record& r = it->second;
  r.path = path;
  r.state = State::kInProgress;
  Report(id, r);
  // A short transfer may end while the path is still being chosen; Ended then only stored the
  // result and left the finishing to this line.
  if (r.ended) Finish(id);
}

}  // namespace

void Begin(int browserId, std::shared_ptr<DownloadTransfer> transfer, const std::wstring& url,
           const std::wstring& suggestedName, int64_t totalBytes) {
  const uint32_t id = g_nextId++;
  Record& r = g_records[id];
  r.browserId = browserId;
  r.transfer = std::move(transfer);
  r.url = url;
  r.suggestedName = suggestedName;
  r.total = totalBytes;
  Trace("before_download", IdText(id) + " id=" + std::to_string(browserId) + " name=" + Utf8(suggestedName) +
                               " total=" + std::to_string(totalBytes) + " url=" + Utf8(url));
  auto handler = HandlerOf(browserId);
  auto fn = MemberOf(handler.get(), &cef_download_handler_t::on_before_download);
  if (!fn) return Cancel(id, "no_handler", false);
  if (auto can = MemberOf(handler.get(), &cef_download_handler_t::can_download)) {
    std::wstring method = L"GET";
    // Views do not own their text, so method is a named variable that lives through the call.
    cef_string_t urlText = CefView(url), methodText = CefView(method);
    if (!can(handler.get(), NewBrowserObject(browserId), &urlText, &methodText))
      return Cancel(id, "can_download", false);
  }
  auto answer = std::make_shared<BeforeDownloadAnswer>();
  auto usable = std::make_shared<bool>(true);
  cef_string_t name = CefView(suggestedName);
  int ret = fn(handler.get(), NewBrowserObject(browserId), NewDownloadItemObject(SnapshotOf(id, r), usable), &name,
               NewBeforeDownloadCallbackObject(answer));
  *usable = false;
  bool continued;
  {
    std::lock_guard lock(answer->lock);
    continued = answer->continued;
    // A cont that comes later finds this function and posts it. With ret 0 it stays unset, and a
    // late cont has no effect.
    if (!continued && ret != 0)
      answer->later = [id](const std::wstring& path, bool dialog) { Continue(id, path, dialog); };
  }
  Trace("before_download_answer", IdText(id) + " ret=" + std::to_string(ret) + " continued=" + (continued ? "1" : "0"));
  // Returning 0 wins even if cont was called during the handler.
  if (ret == 0) return Cancel(id, "not_taken", false);
  // Read without the lock: once continued is set, further cont calls return early and the answer
  // no longer changes.
  if (continued) Continue(id, answer->path, answer->showDialog);
}

void Progress(DownloadTransfer* transfer, int64_t receivedBytes, int64_t totalBytes) {
  const uint32_t id = IdOf(transfer);
  if (!id) return;
  Record& r = g_records[id];
  r.received = receivedBytes;
  r.total = totalBytes;
  // Also while the embedder has not chosen a path yet (an empty one then).
  if (r.state == State::kInProgress || r.state == State::kDeciding) Report(id, r);
}

void Ended(DownloadTransfer* transfer, bool complete, const std::wstring& tempFile) {
  const uint32_t id = IdOf(transfer);
  if (!id) {
    // The record is already gone, so nothing else would move or delete the file.
    if (complete) DeleteFileW(tempFile.c_str());
    return;
  }
  Record& r = g_records[id];
  r.ended = true;
  r.endedComplete = complete;
  r.tempFile = tempFile;
  if (r.state == State::kInProgress) Finish(id);  // else once the path is known
}

void BrowserGone(int browserId) {
  for (auto& [id, record] : g_records)
    if (record.browserId == browserId && !record.browserGone) {
      record.browserGone = true;
      Trace("download_unreported", IdText(id) + " reason=browser_closed");
    }
}

void EndAll() {
  // Cancel erases from the map, which would break a loop running over it, so the ids are collected
  // first.
  std::vector<uint32_t> ids;
  for (auto& [id, record] : g_records) ids.push_back(id);
  for (uint32_t id : ids) Cancel(id, "shutdown", false);
}

}  // namespace standin::downloads
