#include "binding/main_thread_signal.h"

namespace binding {
namespace {

constexpr wchar_t kClassName[] = L"TCefMainThreadSignal";
constexpr UINT kSignalMessage = WM_APP + 1;

void RegisterClassOnce(WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // a second registration fails harmlessly
}

}  // namespace

MainThreadSignal::MainThreadSignal(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  RegisterClassOnce(&WindowProc);
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MainThreadSignal::~MainThreadSignal() {
  if (window_) DestroyWindow(window_);  // a signal still queued dies with the window
}

void MainThreadSignal::Signal() {
  if (window_) PostMessageW(window_, kSignalMessage, 0, 0);
}

LRESULT CALLBACK MainThreadSignal::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kSignalMessage) {
    auto* self = reinterpret_cast<MainThreadSignal*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && self->onSignal_) self->onSignal_();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace binding
