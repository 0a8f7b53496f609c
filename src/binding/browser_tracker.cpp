/*
 * Keeps the state a shutdown waits on: pending requests as tick counts, browsers by id, and window
 * destructions under way. RequestStarted adds an entry that Created or RequestDropped can remove;
 * Created adds a browser that Closed or ReleaseAll takes out. One mutex guards this state, and the
 * event is set after unlocking, so a woken thread does not run into a lock its signaller still
 * holds.
 */
#include "binding/browser_tracker.h"

#include <algorithm>

#include "binding/thread_check.h"

namespace binding {

BrowserTracker& BrowserTracker::Instance() {
  // Never destroyed: the runtime's threads may still report after exit handlers ran.
  static BrowserTracker* tracker = new BrowserTracker();
  return *tracker;
}

// Auto-reset: several changes before a wait merge into one signal, so a waiter must check the
// state again.
BrowserTracker::BrowserTracker() : changed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

void BrowserTracker::RequestStarted() {
  std::lock_guard<std::mutex> guard(lock_);
  requests_.push_back(GetTickCount());
}

void BrowserTracker::RequestDropped() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Entries are interchangeable: a refusal takes the newest, while Created takes the oldest.
    if (!requests_.empty()) requests_.pop_back();
  }
  Changed();
}

void BrowserTracker::Created(CefRef<cef_browser_t> browser, bool fulfilsRequest) {
  const int id = browser->get_identifier(browser.get());
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (fulfilsRequest && !requests_.empty()) requests_.erase(requests_.begin());
    // After ReleaseAll the runtime is shutting down: it destroys a late browser itself.
    if (!released_) browsers_.push_back({id, browser.Pass(), false});
  }
  Changed();
}

void BrowserTracker::Closed(int id) {
  cef_browser_t* gone = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = std::find_if(browsers_.begin(), browsers_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == browsers_.end()) return;
    gone = it->browser;
    // Entry holds a bare pointer, so erasing it releases nothing.
    browsers_.erase(it);
  }
  Release(gone);  // outside the lock: the runtime may call back
  Changed();
}

void BrowserTracker::WindowDestroyBegins() {
  std::lock_guard<std::mutex> guard(lock_);
  ++windowsBeingDestroyed_;
}

void BrowserTracker::WindowDestroyEnds() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    --windowsBeingDestroyed_;
  }
  Changed();
}

CefRef<cef_browser_t> BrowserTracker::Find(int id) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const Entry& e : browsers_) {
    // The reference is added under the lock, so Closed cannot release the browser between lookup
    // and sharing.
    if (e.id == id) return CefRef<cef_browser_t>::Share(e.browser);
  }
  return {};
}

std::vector<CefRef<cef_browser_t>> BrowserTracker::TakeBrowsersToClose() {
  if (!OnMainThread(L"TCefApplication.Free")) return {};
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<CefRef<cef_browser_t>> browsers;
  for (Entry& e : browsers_) {
    if (!e.askedToClose) browsers.push_back(CefRef<cef_browser_t>::Share(e.browser));
    e.askedToClose = true;
  }
  return browsers;
}

bool BrowserTracker::AskedToClose(int id) const {
  std::lock_guard<std::mutex> guard(lock_);
  return std::any_of(browsers_.begin(), browsers_.end(),
                     [id](const Entry& e) { return e.id == id && e.askedToClose; });
}

// The caller holds lock_, which is not recursive. Unsigned subtraction survives the tick count's
// wrap: made 0xFFFFFF00 and now 0x100 give 512 ms, still pending.
bool BrowserTracker::RequestPending(DWORD now) const {
  return std::any_of(requests_.begin(), requests_.end(),
                     [now](DWORD made) { return now - made < kRequestAnswerMs; });
}

bool BrowserTracker::Idle(DWORD now) const {
  std::lock_guard<std::mutex> guard(lock_);
  return browsers_.empty() && windowsBeingDestroyed_ == 0 && !RequestPending(now);
}

DWORD BrowserTracker::MsUntilRequestsExpire(DWORD now) const {
  std::lock_guard<std::mutex> guard(lock_);
  DWORD wait = INFINITE;
  for (DWORD made : requests_) {
    // The earliest expiry wins: a request made at 1000 leaves 2000 ms at 4000.
    if (now - made < kRequestAnswerMs) wait = std::min<DWORD>(wait, kRequestAnswerMs - (now - made));
  }
  return wait;
}

int BrowserTracker::BrowsersLeft() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(browsers_.size());
}

void BrowserTracker::ReleaseAll() {
  std::vector<Entry> gone;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Emptied under the lock but released after it, since a release may call back into the
    // tracker.
    gone.swap(browsers_);
    requests_.clear();
    released_ = true;
  }
  for (Entry& e : gone) Release(e.browser);
}

}  // namespace binding
