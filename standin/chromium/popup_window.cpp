/*
 * Hosts a page in a top-level window and acts as that page's PageHost. The constructor creates the
 * frame, then the page as its child; from then on WndProc passes size and focus to the page and
 * hands closing to the engine. The frame's user data holds the object pointer that WndProc works
 * through.
 */
#include "chromium/popup_window.h"

#include "chromium/chromium_engine.h"
#include "chromium/chromium_page.h"

namespace standin::chromium {

namespace {
constexpr wchar_t kClassName[] = L"StandinChromiumPopup";
}

PopupWindow::PopupWindow(ChromiumEngine* engine, const std::string& targetId,
                         const std::wstring& url)
    : engine_(engine) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  // From the second pop-up on, the class is already registered and this call fails;
  // CreateWindowExW then uses the existing class.
  RegisterClassW(&wc);
  UINT dpi = GetDpiForSystem();
  frame_ = CreateWindowExW(0, kClassName, url.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, MulDiv(800, dpi, 96), MulDiv(600, dpi, 96), nullptr,
                           nullptr, wc.hInstance, nullptr);
  if (!frame_) return;
  // Messages sent during CreateWindowExW find no pointer yet and go to DefWindowProcW.
  SetWindowLongPtrW(frame_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  RECT client;
  GetClientRect(frame_, &client);
  page_ = engine_->OpenPage(targetId, frame_, client,
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP,
                            this);
  // frame_ stays set here, so IsOpen is false but the destructor still destroys the window.
  if (!page_) return;
  page_->MarkCommitted();
  ShowWindow(frame_, SW_SHOWNORMAL);
  SetFocus(page_->Window());
}

PopupWindow::~PopupWindow() {
  page_.reset();  // closes the target
  if (frame_) {
    // DestroyWindow sends messages before it returns; with the pointer cleared they no longer
    // reach an object being destroyed.
    SetWindowLongPtrW(frame_, GWLP_USERDATA, 0);
    DestroyWindow(frame_);
  }
}

void PopupWindow::PageShown(const std::wstring& url, const std::wstring& title) {
  // A pop-up is the runtime's window: its caption follows its page.
  SetWindowTextW(frame_, title.empty() ? url.c_str() : title.c_str());
}

LRESULT CALLBACK PopupWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<PopupWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self) {
    switch (msg) {
      case WM_SIZE:
        if (self->page_) MoveWindow(self->page_->Window(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
      case WM_SETFOCUS:
        if (self->page_) SetFocus(self->page_->Window());
        return 0;
      case WM_CLOSE:
        // Nothing may use self after this call.
        self->engine_->ClosePopup(self);  // destroys self and the window
        return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace standin::chromium
