/*
 * Keeps a count of open creation requests and two sets of browser ids, all under one mutex. A
 * finished request leaves the count when it is refused or when its browser is reported. The event
 * is set after the lock is released, so a woken thread need not wait for it.
 */
#include "cefpack/browser_tracker.h"

namespace cefpack {

BrowserTracker& BrowserTracker::Instance() {
  static BrowserTracker tracker;
  return tracker;
}

// Auto-reset: several signals before a wait merge into one, so a waiter must check the state
// again, not count wake-ups.
BrowserTracker::BrowserTracker() : changed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

void BrowserTracker::RequestStarted() {
  std::lock_guard<std::mutex> guard(lock_);
  ++requestsUnderWay_;
}

void BrowserTracker::RequestDropped() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (requestsUnderWay_ > 0) --requestsUnderWay_;
  }
  SetEvent(changed_);
}

void BrowserTracker::Created(int id, bool fulfilsRequest) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (fulfilsRequest && requestsUnderWay_ > 0) --requestsUnderWay_;
    live_.insert(id);
  }
  SetEvent(changed_);
}

void BrowserTracker::Closed(int id) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    live_.erase(id);
    askedToClose_.erase(id);
  }
  SetEvent(changed_);
}

std::vector<int> BrowserTracker::TakeBrowsersToClose() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<int> ids;
  for (int id : live_) {
    // The insert succeeds once per id, so a later call returns just browsers created since.
    if (askedToClose_.insert(id).second) ids.push_back(id);
  }
  return ids;
}

bool BrowserTracker::Idle() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requestsUnderWay_ == 0 && live_.empty();
}

int BrowserTracker::BrowsersLeft() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(live_.size());
}

}  // namespace cefpack
