/*
 * Carries a call from another thread to the window's own thread through the message queue. The
 * constructor creates the window, Signal posts to it, and WindowProc runs the handler when that
 * thread dispatches the message.
 */
#include "binding/main_thread_signal.h"

#include "base/window_class.h"

namespace binding {
namespace {

constexpr wchar_t kClassName[] = L"TCefMainThreadSignal";
constexpr UINT kSignalMessage = WM_APP + 1;

}  // namespace

MainThreadSignal::MainThreadSignal(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  WNDCLASSEXW wc{};
  wc.lpfnWndProc = &WindowProc;
  wc.lpszClassName = kClassName;
  // If either step fails the window stays empty, and Signal then does nothing.
  if (base::RegisterWindowClass(wc))
    window_.Reset(CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), this));
}

// A signal still queued dies with the window.
MainThreadSignal::~MainThreadSignal() = default;

void MainThreadSignal::Signal() {
  // Posting returns without waiting for the handler; each posted message runs it once.
  if (window_) PostMessageW(window_.get(), kSignalMessage, 0, 0);
}

LRESULT CALLBACK MainThreadSignal::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = base::WindowObject<MainThreadSignal>(hwnd, msg, lp);
  if (msg == kSignalMessage) {
    if (self && self->onSignal_) self->onSignal_();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace binding
