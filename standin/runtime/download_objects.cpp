/*
 * Fills in the C structures that a download hands to the embedder and answers the calls made
 * through them. Each New function attaches data to a fresh object, sets its members and ends in
 * Finish; the member functions get that data back from self with DataOf. Item members read a
 * copied snapshot, guarded by a flag shared with the code that made the item. The before-download
 * callback stores its answer under a lock, and posts it to the UI thread if a follow-up function
 * has been set by then.
 */
#include "runtime/download_objects.h"


#include "runtime/cef_strings.h"
#include "runtime/ref_counting.h"
#include "runtime/trace.h"
#include "runtime/ui_thread.h"

namespace standin {
namespace {

// Last step of each New function: the members must be assigned before CheckFilled looks at the
// structure.
template <class T, class Data>
T* Finish(RuntimeObject<T, Data>* object, const char* type) {
  CheckFilled(&object->cef, sizeof(T), type);
  return &object->cef;
}

// ---- cef_download_item_t -------------------------------------------------------

struct ItemData {
  DownloadSnapshot snapshot;
  // Shared with the maker of the item, which sets it to false after its handler call; the embedder
  // may hold the item for longer.
  std::shared_ptr<bool> usable;
};

// The snapshot, or null (traced) once the call that handed it over returned:
// the real runtime's item is invalid from then on.
const DownloadSnapshot* Snap(cef_download_item_t* self, const char* member) {
  ItemData& data = DataOf<ItemData>(self, member);
  if (*data.usable) return &data.snapshot;
  Trace("misuse", std::string("what=download_item_after_call member=") + member);
  return nullptr;
}

// The expression may use s freely, as it is evaluated only after the null check. #name puts the
// function's own name in a misuse trace, so these read member=ItemIsValid where the members
// written out by hand give names such as get_id.
#define ITEM_INT(name, expr)                                           \
  int CEF_CALLBACK name(cef_download_item_t* self) {                   \
    const DownloadSnapshot* s = Snap(self, #name);                     \
    return s && (expr) ? 1 : 0;                                        \
  }
// Needs no field of the snapshot: getting one at all means the item is still usable.
ITEM_INT(ItemIsValid, true)
ITEM_INT(ItemIsInProgress, s->inProgress)
ITEM_INT(ItemIsComplete, s->complete)
ITEM_INT(ItemIsCanceled, s->canceled)
ITEM_INT(ItemIsInterrupted, s->interrupted)
#undef ITEM_INT

cef_download_interrupt_reason_t CEF_CALLBACK ItemInterruptReason(cef_download_item_t* self) {
  const DownloadSnapshot* s = Snap(self, "get_interrupt_reason");
  // The runtime's NETWORK_FAILED (2), USER_CANCELED (40), or none (0).
  return static_cast<cef_download_interrupt_reason_t>(!s ? 0 : s->interrupted ? 2 : s->canceled ? 40 : 0);
}
// No speed is kept, so the answer is 0 either way; Snap is called so that late use is still
// traced.
int64_t CEF_CALLBACK ItemSpeed(cef_download_item_t* self) { return Snap(self, "get_current_speed") ? 0 : 0; }
int CEF_CALLBACK ItemPercent(cef_download_item_t* self) {
  const DownloadSnapshot* s = Snap(self, "get_percent_complete");
  // Avoids dividing by an unknown (-1) or zero total: a complete download answers 100, anything
  // else -1, as does an expired item.
  if (!s || s->total <= 0) return s && s->complete ? 100 : -1;
  // Multiplies before dividing, since integer division first would give 0: 512 of 2048 bytes is
  // 51200 / 2048 = 25.
  return static_cast<int>(s->received * 100 / s->total);
}
int64_t CEF_CALLBACK ItemTotal(cef_download_item_t* self) {
  const DownloadSnapshot* s = Snap(self, "get_total_bytes");
  return s ? s->total : 0;
}
int64_t CEF_CALLBACK ItemReceived(cef_download_item_t* self) {
  const DownloadSnapshot* s = Snap(self, "get_received_bytes");
  return s ? s->received : 0;
}
uint32_t CEF_CALLBACK ItemId(cef_download_item_t* self) {
  const DownloadSnapshot* s = Snap(self, "get_id");
  return s ? s->id : 0;
}
// Each call allocates a new string, which the embedder must free. An expired item gives a null
// pointer, while an empty field of a usable one gives a structure without text.
#define ITEM_TEXT(name, field)                                          \
  cef_string_userfree_t CEF_CALLBACK name(cef_download_item_t* self) {  \
    const DownloadSnapshot* s = Snap(self, #name);                      \
    return s ? NewUserFree(s->field) : nullptr;                         \
  }
ITEM_TEXT(ItemFullPath, fullPath)
ITEM_TEXT(ItemUrl, url)
ITEM_TEXT(ItemSuggestedName, suggestedName)
ITEM_TEXT(ItemMimeType, mimeType)
#undef ITEM_TEXT
cef_string_userfree_t CEF_CALLBACK ItemNoText(cef_download_item_t* self) {
  // The snapshot holds no such text, so the answer is null in both cases; the call serves the
  // misuse trace.
  return Snap(self, "get_content_disposition") ? nullptr : nullptr;
}

// The times are a structure the interface's facts do not describe: no
// embedder of ours may ask for them, and one that does is recorded.
void CEF_CALLBACK ItemTimeUnexpected(cef_download_item_t*) {
  // Both time members point here, so the trace cannot tell which was called and names the two.
  Trace("unexpected_call", "object=cef_download_item_t member=get_start_time|get_end_time");
}

// ---- cef_before_download_callback_t ------------------------------------------------

using Answer = std::shared_ptr<BeforeDownloadAnswer>;

void CEF_CALLBACK BeforeDownloadContinue(cef_before_download_callback_t* self, const cef_string_t* path,
                                         int showDialog) {
  // Copies the shared pointer, so the answer stays alive here even if the callback object is
  // released.
  Answer answer = DataOf<Answer>(self, "cont");
  // Copied now, because the embedder's string need not outlive this call and the posted task runs
  // later.
  std::wstring text = TextOf(path);
  std::function<void(const std::wstring&, bool)> later;
  {
    // The same lock is taken in Begin after the handler returns. Either cont got here first and
    // Begin sees continued, or Begin got there first and later is set, so an accepted answer is
    // acted on once.
    std::lock_guard lock(answer->lock);
    if (answer->continued) return;  // once only
    answer->continued = true;
    answer->path = text;
    answer->showDialog = showDialog != 0;
    later = answer->later;
  }
  // Posted outside the lock. later is empty while on_before_download still runs, when Begin reads
  // the stored answer itself, and stays empty if the handler returned 0.
  if (later) ui::Post([later, text, showDialog] { later(text, showDialog != 0); });
}

// ---- cef_download_item_callback_t ----------------------------------------------------

struct ItemCallbackData {
  uint32_t id;
  std::function<void(uint32_t)> cancel;
};
void CEF_CALLBACK ItemCallbackCancel(cef_download_item_callback_t* self) {
  ItemCallbackData& data = DataOf<ItemCallbackData>(self, "cancel");
  // Runs on whatever thread the embedder calls from; the function that Report passes in posts to
  // the UI thread itself.
  data.cancel(data.id);
}
// Pause and resume only leave a trace line; the transfer is not touched.
void CEF_CALLBACK ItemCallbackPause(cef_download_item_callback_t* self) {
  Trace("download_pause", "download=" + std::to_string(DataOf<ItemCallbackData>(self, "pause").id));
}
void CEF_CALLBACK ItemCallbackResume(cef_download_item_callback_t* self) {
  Trace("download_resume", "download=" + std::to_string(DataOf<ItemCallbackData>(self, "resume").id));
}

}  // namespace

cef_download_item_t* NewDownloadItemObject(DownloadSnapshot snapshot, std::shared_ptr<bool> usable) {
  auto* o = NewRuntimeObject<cef_download_item_t>("cef_download_item_t", ItemData{std::move(snapshot), std::move(usable)});
  cef_download_item_t& d = o->cef;
  d.is_valid = ItemIsValid;
  d.is_in_progress = ItemIsInProgress;
  d.is_complete = ItemIsComplete;
  d.is_canceled = ItemIsCanceled;
  d.is_interrupted = ItemIsInterrupted;
  d.get_interrupt_reason = ItemInterruptReason;
  d.get_current_speed = ItemSpeed;
  d.get_percent_complete = ItemPercent;
  d.get_total_bytes = ItemTotal;
  d.get_received_bytes = ItemReceived;
  d.get_start_time = reinterpret_cast<decltype(d.get_start_time)>(&ItemTimeUnexpected);
  d.get_end_time = reinterpret_cast<decltype(d.get_end_time)>(&ItemTimeUnexpected);
  d.get_full_path = ItemFullPath;
  d.get_id = ItemId;
  d.get_url = ItemUrl;
  // The snapshot keeps a single URL, so both URL members answer the same.
  d.get_original_url = ItemUrl;
  d.get_suggested_file_name = ItemSuggestedName;
  d.get_content_disposition = ItemNoText;
  d.get_mime_type = ItemMimeType;
  return Finish(o, "cef_download_item_t");
}

cef_before_download_callback_t* NewBeforeDownloadCallbackObject(std::shared_ptr<BeforeDownloadAnswer> answer) {
  auto* o = NewRuntimeObject<cef_before_download_callback_t>("cef_before_download_callback_t", std::move(answer));
  o->cef.cont = BeforeDownloadContinue;
  return Finish(o, "cef_before_download_callback_t");
}

cef_download_item_callback_t* NewDownloadItemCallbackObject(uint32_t id, std::function<void(uint32_t)> cancel) {
  auto* o = NewRuntimeObject<cef_download_item_callback_t>("cef_download_item_callback_t",
                                                            ItemCallbackData{id, std::move(cancel)});
  o->cef.cancel = ItemCallbackCancel;
  o->cef.pause = ItemCallbackPause;
  o->cef.resume = ItemCallbackResume;
  return Finish(o, "cef_download_item_callback_t");
}

}  // namespace standin
