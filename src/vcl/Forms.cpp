#include "vcl/Forms.h"

#include <cwctype>

#include "base/newer_windows.h"
#include "vcl/SysUtils.h"
#include "vcl/logic/FormText.h"

namespace {

const DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
const LPARAM kKeyWasDown = 1 << 30;  // a key-down's previous key state: an auto-repeat

// The DPI of the monitor the window is on: Windows 10's own answer for the
// window, else Windows 8.1's for its monitor, else the system DPI.
int MonitorDpi(HWND wnd) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto forWindow = base::SystemFunction<DpiForWindow>(L"user32.dll", "GetDpiForWindow");
  static const auto forMonitor = base::SystemFunction<DpiForMonitor>(L"shcore.dll", "GetDpiForMonitor");
  if (forWindow)
    if (UINT dpi = forWindow(wnd)) return static_cast<int>(dpi);
  UINT dpiX = 0, dpiY = 0;
  const int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  if (forMonitor &&
      SUCCEEDED(forMonitor(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &dpiX, &dpiY)) &&
      dpiY)
    return static_cast<int>(dpiY);
  return GetDeviceCaps(base::ScopedGetDC(nullptr).get(), LOGPIXELSY);
}

std::string ResourceBytes(const std::wstring& name) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC res = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  HGLOBAL data = res ? LoadResource(module, res) : nullptr;
  const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
  if (!bytes) throw EFormError(L"The form description \"" + name + L"\" is missing");
  return std::string(bytes, SizeofResource(module, res));
}

struct FocusSearch {
  HWND form;
  HWND found;
};

// For each window inside the form that belongs to another thread: that
// thread's focus, when it lies inside the form.
BOOL CALLBACK FindOtherThreadsFocus(HWND child, LPARAM lp) {
  auto* search = reinterpret_cast<FocusSearch*>(lp);
  const DWORD thread = GetWindowThreadProcessId(child, nullptr);
  if (thread == GetCurrentThreadId()) return TRUE;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(thread, &info) && info.hwndFocus && IsChild(search->form, info.hwndFocus)) {
    search->found = info.hwndFocus;
    return FALSE;
  }
  return TRUE;
}

// The window that holds the keyboard focus inside the form, also when it
// belongs to another thread (an embedded browser's window).
HWND FocusInside(HWND form) {
  HWND focus = GetFocus();
  if (focus && IsChild(form, focus)) return focus;
  FocusSearch search{form, nullptr};
  EnumChildWindows(form, FindOtherThreadsFocus, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The control of this layer whose window is `window` or holds it.
TWinControl* ControlHolding(HWND window) {
  for (HWND w = window; w; w = GetParent(w))
    if (TWinControl* c = TWinControl::FindControl(w)) return c;
  return nullptr;
}

}  // namespace

TForm::TForm(TComponent* AOwner, std::wstring className)
    : TWinControl(AOwner), className_(std::move(className)) {
  Visible = false;  // Application.Run shows the main form
  ParentColor = false;
}

TForm::~TForm() {
  if (TFormOwner* owner = FormOwner()) owner->FormDestroyed(this);
  DestroyHandle();  // before the font it uses goes
}

TForm* GetParentForm(TControl* control) {
  while (control->Parent()) control = control->Parent();
  return dynamic_cast<TForm*>(control);
}

void TForm::ReadDescription() {
  std::wstring resource = className_;
  for (auto& ch : resource) ch = static_cast<wchar_t>(towupper(ch));
  ReadComponents(*this, className_, published_, ParseFormText(ResourceBytes(resource)));
  currentDpi_ = PixelsPerInch;
  MakeFont();
  // No icon of its own: title bar, taskbar and task switcher show the application's.
  if (TFormOwner* owner = FormOwner()) {
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(owner->Icon()));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(owner->SmallIcon()));
  }
  SetClientSize(ClientWidth, ClientHeight);
  ChangeDpi(MonitorDpi(Handle()), nullptr);
}

bool TForm::SetProperty(const std::wstring& name, const FormValue& v) {
  auto setInt = [&v](int& field) {
    if (!v.IsInt()) return false;
    field = static_cast<int>(v.integer);
    return true;
  };
  if (name == L"ClientWidth") return setInt(ClientWidth);
  if (name == L"ClientHeight") return setInt(ClientHeight);
  if (name == L"PixelsPerInch") return setInt(PixelsPerInch) && PixelsPerInch > 0;
  if (name == L"Font.Height") return setInt(FontHeight);
  if (name == L"Font.Charset")
    return v.IsIdent() && v.text == L"DEFAULT_CHARSET" ? (FontCharset = DEFAULT_CHARSET, true)
                                                       : setInt(FontCharset);
  if (name == L"Font.Name") return v.IsString() && !(FontName = v.text).empty();
  if (name == L"Font.Color") return v.IsIdent() && IdentToColor(v.text, FontColor);
  if (name == L"Font.Style") return v.IsSet() && v.items.empty();  // only the plain style is known
  return TWinControl::SetProperty(name, v);
}

bool TForm::SetEventHandler(const std::wstring& name, TNotifyEvent handler) {
  return BindEvent(name, L"OnShow", OnShow, std::move(handler));
}

void TForm::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = className_;
  p.style = kFormStyle;
  if (const TFormOwner* owner = FormOwner()) {
    p.exStyle = owner->FormsOnTaskBar() ? WS_EX_APPWINDOW : 0;
    p.icon = owner->Icon();
    p.smallIcon = owner->SmallIcon();
  }
  // The system chooses the place; the size is set from the client size next.
  p.x = p.y = CW_USEDEFAULT;
  p.width = p.height = CW_USEDEFAULT;
  p.parentWindow = nullptr;
}

// The old font goes once the windows have the new one.
void TForm::MakeFont() {
  const base::ScopedGdi<HFONT> old = std::move(font_);
  font_.Reset(CreateFontW(FontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          static_cast<BYTE>(FontCharset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, FontName.c_str()));
  FontChanged();
}

// Sets the outer size so that the client area gets the given size; the frame's
// metrics are measured, not assumed.
void TForm::SetClientSize(int width, int height) {
  HWND wnd = Handle();
  RECT outer, client;
  for (int attempt = 0; attempt < 2; ++attempt) {
    GetWindowRect(wnd, &outer);
    GetClientRect(wnd, &client);
    const int dw = width - client.right, dh = height - client.bottom;
    if (dw == 0 && dh == 0) break;
    SetWindowPos(wnd, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Realign();
}

void TForm::ScaleForDpi(int newDpi, int oldDpi) {
  for (TControl* c : Controls()) c->ScaleForDpi(newDpi, oldDpi);
  FontHeight = MulDivRound(FontHeight, newDpi, oldDpi);
  MakeFont();
}

// Scales the controls and the font from the current DPI to the new one and
// resizes the window: to the system's suggestion when there is one, else the
// client size scaled in place.
void TForm::ChangeDpi(int newDpi, const RECT* suggested) {
  if (newDpi <= 0 || newDpi == currentDpi_) return;
  const int oldDpi = currentDpi_;
  RECT client;
  GetClientRect(Handle(), &client);
  currentDpi_ = newDpi;
  ScaleForDpi(newDpi, oldDpi);
  if (suggested) {
    SetWindowPos(Handle(), nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (!IsZoomed(Handle()) && !IsIconic(Handle())) {
    SetClientSize(MulDivRound(client.right, newDpi, oldDpi),
                  MulDivRound(client.bottom, newDpi, oldDpi));
  }
  Realign();
}

void TForm::Show() {
  Handle();
  Visible = true;
  showing_ = true;
  DoShow();
  const int cmd = WindowState == TWindowState::wsMaximized   ? SW_SHOWMAXIMIZED
                  : WindowState == TWindowState::wsMinimized ? SW_SHOWMINNOACTIVE
                                                             : SW_SHOWNORMAL;
  ShowWindow(Handle(), cmd);
  showing_ = false;
  UpdateWindow(Handle());
}

void TForm::DoShow() {
  try {
    if (OnShow) OnShow(this);
  } catch (...) {
    if (ExceptionHandler) ExceptionHandler();
  }
}

void TForm::FocusFirst() {
  if (activeControl_ && activeControl_->CanFocus()) {
    activeControl_->SetFocus();
    return;
  }
  SelectNext(nullptr, true, true, false);
}

// Leaving the window: the control that holds the focus now gets it back when
// the window is activated again, the browser area when the page inside it
// holds it (its window is another thread's: no message of ours says so).
void TForm::RememberFocus() {
  HWND focus = FocusInside(Handle());
  TWinControl* holder = focus ? ControlHolding(focus) : nullptr;
  if (holder && holder != this && GetParentForm(holder) == this) activeControl_ = holder;
}

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      // Closing the main form ends the application; the window stays until
      // the application's exit procedure destroys it.
      if (TFormOwner* owner = FormOwner(); !owner || !owner->FormClosed(this))
        ShowWindow(Handle(), SW_HIDE);
      return 0;
    case WM_SHOWWINDOW:
      // Shown again after being hidden (not by Show itself): OnShow once more.
      if (wp && lp == 0 && !showing_) DoShow();
      break;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        RememberFocus();
        enterHeld_ = false;  // its release may go to another window
      }
      else if (!HIWORD(wp)) {
        FocusFirst();
        return 0;
      }
      break;
    case WM_SETFOCUS:
      FocusFirst();
      return 0;
    case WM_DPICHANGED:
      ChangeDpi(LOWORD(wp), reinterpret_cast<const RECT*>(lp));
      return 0;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

bool TForm::DialogKey(const MSG& msg) {
  if (msg.message == WM_KEYUP && msg.wParam == VK_RETURN) enterHeld_ = false;
  if (msg.message != WM_KEYDOWN) return false;
  TWinControl* target = FindControl(msg.hwnd);
  if (!target || target == this || GetParentForm(target) != this) return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (msg.wParam) {
    case VK_TAB:
      if (ctrl) return false;
      SelectNext(target, !shift, true, false);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (target->Parent())
        target->Parent()->SelectNext(target, msg.wParam == VK_RIGHT || msg.wParam == VK_DOWN,
                                     false, true);
      return true;
    case VK_RETURN:
      if (shift || ctrl || !target->ClicksOnEnter()) return false;
      // One press per key press: a held key's repeats press nothing, whether
      // the system marks them as repeats or not (the key is down since a
      // key-down that this window saw, and not yet released).
      if ((msg.lParam & kKeyWasDown) || enterHeld_) return true;
      enterHeld_ = true;  // before the click: a dialog it opens takes the focus
      target->Click();
      return true;
  }
  return false;
}
