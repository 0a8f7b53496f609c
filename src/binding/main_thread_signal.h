// Hands a report from one of the runtime's threads to the main thread: a
// message-only window of the main thread whose posted message runs a handler
// there, also while a modal loop (a message box, a dialog) is running.
#pragma once

#include <windows.h>

#include <functional>

#include "base/scoped.h"

namespace binding {

class MainThreadSignal {
 public:
  // Made on the main thread; onSignal runs there.
  explicit MainThreadSignal(std::function<void()> onSignal);
  ~MainThreadSignal();
  MainThreadSignal(const MainThreadSignal&) = delete;
  MainThreadSignal& operator=(const MainThreadSignal&) = delete;

  // Any thread: onSignal runs once later on the main thread.
  void Signal();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  std::function<void()> onSignal_;
  base::ScopedWindow window_;
};

}  // namespace binding
