// Every browser of the process between its creation request and the runtime's
// report that it closed, so that the end of the process can close them all
// before the runtime is shut down. Reports arrive on the runtime's UI thread,
// requests and the shutdown run on the main thread.
#pragma once

#include <windows.h>

#include <mutex>
#include <set>
#include <vector>

namespace cefpack {

class BrowserTracker {
 public:
  static BrowserTracker& Instance();

  void RequestStarted();                     // a creation request is about to be made
  void RequestDropped();                     // ... and the runtime refused it
  void Created(int id, bool fulfilsRequest);  // false: a browser the runtime opened itself
  void Closed(int id);

  // Live browsers not yet asked to close; they count as asked from now on.
  std::vector<int> TakeBrowsersToClose();
  // No request under way and no browser left.
  bool Idle() const;
  int BrowsersLeft() const;
  // Signalled whenever anything above changes.
  HANDLE ChangedEvent() const { return changed_; }

 private:
  BrowserTracker();
  mutable std::mutex lock_;
  int requestsUnderWay_ = 0;
  std::set<int> live_;
  std::set<int> askedToClose_;
  HANDLE changed_;
};

}  // namespace cefpack
