// Runs work from the engine's own threads on the runtime's UI thread, where
// every window and PageHost call of the engine belongs.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

namespace standin::chromium {

class UiDispatcher {
 public:
  // Must be created on the UI thread.
  UiDispatcher();
  // On the UI thread; work still queued is dropped.
  ~UiDispatcher();
  UiDispatcher(const UiDispatcher&) = delete;
  UiDispatcher& operator=(const UiDispatcher&) = delete;

  // Any thread. Work posted after destruction has begun is dropped.
  void Post(std::function<void()> work);

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void RunQueued();

  HWND window_ = nullptr;
  std::mutex lock_;
  std::deque<std::function<void()>> queue_;
  bool posted_ = false;
};

}  // namespace standin::chromium
