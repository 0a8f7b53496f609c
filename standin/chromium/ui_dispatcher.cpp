#include "chromium/ui_dispatcher.h"

namespace standin::chromium {

namespace {
constexpr UINT kRunQueued = WM_APP + 1;
constexpr wchar_t kClassName[] = L"StandinChromiumDispatcher";
}  // namespace

UiDispatcher::UiDispatcher() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            wc.hInstance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiDispatcher::~UiDispatcher() {
  HWND window;
  {
    std::lock_guard<std::mutex> lock(lock_);
    window = window_;
    window_ = nullptr;
    queue_.clear();
  }
  if (window) DestroyWindow(window);
}

void UiDispatcher::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!window_) return;
  queue_.push_back(std::move(work));
  // One message drains the whole queue, so a burst of work costs one wake-up.
  if (!posted_) posted_ = PostMessageW(window_, kRunQueued, 0, 0) != FALSE;
}

void UiDispatcher::RunQueued() {
  // One piece of work per message, and the next message posted before it
  // runs: work that enters a modal loop (a dialog) does not hold up the rest.
  std::function<void()> work;
  {
    std::lock_guard<std::mutex> lock(lock_);
    posted_ = false;
    if (queue_.empty() || !window_) return;
    work = std::move(queue_.front());
    queue_.pop_front();
    if (!queue_.empty()) posted_ = PostMessageW(window_, kRunQueued, 0, 0) != FALSE;
  }
  work();
}

LRESULT CALLBACK UiDispatcher::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRunQueued) {
    auto* self = reinterpret_cast<UiDispatcher*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) self->RunQueued();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace standin::chromium
