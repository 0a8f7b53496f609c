/*
 * Supplies a page engine that shows pages in TextViews and owns the pop-ups they open. CreateView
 * builds a view in the given parent window; a pop-up request from it ends in OpenPopup, which adds
 * a PopupWindow with its own TextView to popups_. Pop-ups opened by pop-ups join the same list, so
 * closing one leaves the others open. The views call back through a captured engine pointer, so
 * the engine must outlive them.
 */
#include "text/text_engine.h"

#include <list>

#include "text/text_view.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace standin {
namespace {

// A pop-up: a top-level window of the runtime's own holding a text view. It
// lets its page do everything the runtime allows by default and is never a
// browser of the embedder.
class PopupWindow : public PageHost {
 public:
  PopupWindow(const std::wstring& url, std::function<void(const std::wstring&)> openPopup,
              std::function<void(PopupWindow*)> closed)
      : closed_(std::move(closed)) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = WindowProc;
      wc.hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
      wc.lpszClassName = L"StandinPopup";
      // A class that already exists counts as registered; after another failure the next pop-up
      // tries again.
      registered = RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    // Passing this lets WindowProc find the object from WM_NCCREATE on. view_ is still null during
    // this call, hence the check of it on WM_SIZE.
    frame_ = CreateWindowExW(0, L"StandinPopup", url.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr,
                             reinterpret_cast<HINSTANCE>(&__ImageBase), this);
    RECT client;
    GetClientRect(frame_, &client);
    view_ = std::make_unique<TextView>(frame_, client, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, this,
                                       std::move(openPopup));
    view_->NavigateLater(url);
    ShowWindow(frame_, SW_SHOWNORMAL);
  }
  ~PopupWindow() override {
    // The view goes first, while its parent frame still exists. Clearing the user data then keeps
    // messages sent during DestroyWindow from reaching a half-destroyed object.
    view_.reset();
    if (frame_) {
      SetWindowLongPtrW(frame_, GWLP_USERDATA, 0);
      DestroyWindow(frame_);
    }
  }

  bool AllowNavigation(const std::wstring&, bool) override { return true; }
  bool AllowCredentialsPrompt(bool, const std::wstring&, int, const std::wstring&,
                              const std::wstring&) override { return true; }
  // Refused, unlike the other permissions here.
  bool AllowCertificateError(int, const std::wstring&) override { return false; }
  bool AllowPopup(const std::wstring&) override { return true; }
  void PageShown(const std::wstring& url, const std::wstring& title) override {
    SetWindowTextW(frame_, (title.empty() ? url : title).c_str());
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    // Null for messages that come before WM_NCCREATE and after the destructor has cleared it;
    // those go straight to DefWindowProcW.
    auto* self = reinterpret_cast<PopupWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg == WM_SIZE && self->view_)
      MoveWindow(self->view_->Window(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
    if (self && msg == WM_CLOSE) {
      self->closed_(self);  // deletes self and the window
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  HWND frame_ = nullptr;
  std::unique_ptr<TextView> view_;
  std::function<void(PopupWindow*)> closed_;
};

class TextEngine : public PageEngine {
 public:
  std::unique_ptr<PageView> CreateView(HWND parent, const RECT& bounds, DWORD style,
                                       const std::wstring& url, PageHost* host) override {
    auto view = std::make_unique<TextView>(parent, bounds, style, host,
                                           [this](const std::wstring& u) { OpenPopup(u); });
    // A view without a window is dropped before it navigates, and the caller gets null.
    if (!view->Window()) return nullptr;
    view->NavigateLater(url);
    return view;
  }

  // Destroys the pop-up windows, so it must run on the thread that created them: DestroyWindow
  // works only there.
  void Shutdown() override { popups_.clear(); }

 private:
  void OpenPopup(const std::wstring& url) {
    popups_.push_back(std::make_unique<PopupWindow>(
        url, [this](const std::wstring& u) { OpenPopup(u); },
        [this](PopupWindow* closed) {
          popups_.remove_if([closed](const auto& p) { return p.get() == closed; });
        }));
  }

  std::list<std::unique_ptr<PopupWindow>> popups_;
};

}  // namespace

std::unique_ptr<PageEngine> CreateTextEngine() { return std::make_unique<TextEngine>(); }

}  // namespace standin
