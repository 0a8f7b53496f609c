/*
 * Keeps a tree of controls and turns its windowed members into Win32 windows on demand. SetParent
 * maintains both ends of the tree, parent_ in the child and controls_ in the parent. Handle starts
 * creation: CreateParams gathers styles and bounds, the class is registered, and the children's
 * windows follow their parent's. From then on messages enter at StaticWndProc, which finds the
 * object, calls the virtual WndProc and stops exceptions; what no handler takes ends in
 * DefaultHandler. Layout and focus moves walk the same tree and act on windows that already exist.
 */
#include "vcl/Controls.h"

#include <algorithm>

#include "base/window_class.h"
#include "vcl/SysUtils.h"
#include "vcl/logic/FocusCycle.h"

namespace {

// A value of the wrong kind leaves the target untouched and returns false, so a rejected property
// keeps its earlier setting.
bool IntValue(const FormValue& v, int& out) {
  if (!v.IsInt()) return false;
  out = static_cast<int>(v.integer);
  return true;
}

bool BoolValue(const FormValue& v, bool& out) {
  if (!v.IsIdent() || (v.text != L"True" && v.text != L"False")) return false;
  out = v.text == L"True";
  return true;
}

}  // namespace

// ---- TControl ------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// For a windowed control the TWinControl part is already gone here; that works because
// RemoveControl only compares the pointer.
TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  if (parent_) parent_->RemoveControl(this);
  parent_ = parent;
  if (parent_) parent_->InsertControl(this);
}

// A parent that is not a windowed control casts to null, which leaves this control without a
// parent.
void TControl::SetParentComponent(TComponent* parent) {
  SetParent(dynamic_cast<TWinControl*>(parent));
}

void TControl::SetBounds(const TRectBounds& b) { bounds_ = b; }

// Writes the fields directly and not through SetBounds, so setting a position here moves no
// existing window. Names unknown at this level go on to the base class.
bool TControl::SetProperty(const std::wstring& name, const FormValue& v) {
  if (name == L"Left") return IntValue(v, bounds_.left);
  if (name == L"Top") return IntValue(v, bounds_.top);
  if (name == L"Width") return IntValue(v, bounds_.width);
  if (name == L"Height") return IntValue(v, bounds_.height);
  if (name == L"Visible") return BoolValue(v, Visible);
  if (name == L"Enabled") return BoolValue(v, Enabled);
  if (name == L"Caption") {
    if (!v.IsString()) return false;
    Caption = v.text;
    return true;
  }
  if (name == L"Align") {
    if (!v.IsIdent()) return false;
    if (v.text == L"alNone") Align = TAlign::alNone;
    else if (v.text == L"alTop") Align = TAlign::alTop;
    else if (v.text == L"alClient") Align = TAlign::alClient;
    else return false;
    return true;
  }
  return TComponent::SetProperty(name, v);
}

void TControl::ScaleForDpi(int newDpi, int oldDpi) {
  SetBounds(ScaleBounds(bounds_, newDpi, oldDpi));
}

// ---- TWinControl ---------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  DestroyHandle();
  // Children may outlive their parent. Clearing their link keeps their destructors from calling
  // RemoveControl on a dead object; SetParent(nullptr) would erase from controls_ while this loop
  // walks it.
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
}

// A window of this layer is of a class whose procedure is ours; its user data
// is its control (see base::WindowObject).
TWinControl* TWinControl::FindControl(HWND wnd) {
  // The class's procedure is compared, not the window's own, so a window subclassed later is still
  // recognised. Only after this check may the user data be read as a control pointer.
  if (!wnd || GetClassLongPtrW(wnd, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&StaticWndProc))
    return nullptr;
  return reinterpret_cast<TWinControl*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
}

void TWinControl::InsertControl(TControl* c) { controls_.push_back(c); }

void TWinControl::RemoveControl(TControl* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

// Climbs until a control has ParentColor off or has no parent, and takes that control's Color.
TColor TWinControl::EffectiveColor() const {
  return ParentColor && parent_ ? parent_->EffectiveColor() : Color;
}

HFONT TWinControl::FontHandle() const { return parent_ ? parent_->FontHandle() : nullptr; }

void TWinControl::FontChanged() {
  if (handle_) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->FontChanged();
}

bool TWinControl::SetProperty(const std::wstring& name, const FormValue& v) {
  if (name == L"TabOrder") return IntValue(v, TabOrder);
  if (name == L"TabStop") return BoolValue(v, TabStop);
  if (name == L"ParentColor") return BoolValue(v, ParentColor);
  if (name == L"Color") {
    bool ok = v.IsInt() ? (Color = static_cast<TColor>(v.integer), true)
                        : v.IsIdent() && IdentToColor(v.text, Color);
    // An explicit colour must switch ParentColor off, or EffectiveColor would go on returning the
    // parent's. The last one read wins: ParentColor = True after Color restores inheritance.
    if (ok) ParentColor = false;
    return ok;
  }
  return TControl::SetProperty(name, v);
}

// ---- windows -------------------------------------------------------------------

namespace {

// Registers the window class (once); returns the handling that the class's
// messages fall back to: the system class's procedure for a superclass, whose
// other class data (extra bytes, styles) the superclass keeps.
WNDPROC RegisterControlClass(const TCreateParams& p, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  WNDPROC fallback = DefWindowProcW;
  if (p.superclassOf) {
    if (!GetClassInfoExW(nullptr, p.superclassOf, &wc))
      throw Exception(L"The window class \"" + std::wstring(p.superclassOf) + L"\" is missing");
    // Must be saved before lpfnWndProc is replaced below, or the system class's behaviour could
    // not be reached from DefaultHandler.
    fallback = wc.lpfnWndProc;
    wc.hInstance = nullptr;  // registered as the program's, not the system's
  } else {
    wc.style = p.classStyle;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = p.icon;
    wc.hIconSm = p.smallIcon;
  }
  wc.lpfnWndProc = proc;
  wc.lpszClassName = p.className.c_str();
  if (!base::RegisterWindowClass(wc))
    throw Exception(L"The window class \"" + p.className + L"\" cannot be registered");
  return fallback;
}

}  // namespace

// Overrides call this first and then add to or replace the result, as TBitBtn adds BS_PUSHBUTTON
// to the style.
void TWinControl::CreateParams(TCreateParams& p) {
  p.style = WS_CHILD | WS_CLIPSIBLINGS;
  if (Visible) p.style |= WS_VISIBLE;
  if (!Enabled) p.style |= WS_DISABLED;
  if (TabStop) p.style |= WS_TABSTOP;
  p.x = bounds_.left;
  p.y = bounds_.top;
  p.width = bounds_.width;
  p.height = bounds_.height;
}

HWND TWinControl::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

// Asking a child for its window first creates the parent's, whose loop over controls_ comes back
// here for the child. That inner call finds the parent's handle already set, so the recursion
// ends, and the outer call sees its own handle_ filled and returns.
void TWinControl::CreateHandle() {
  if (handle_) return;
  TCreateParams p;
  CreateParams(p);
  if (parent_) {
    p.parentWindow = parent_->Handle();
    if (handle_) return;  // the parent's creation made this window too
  }
  // Set before CreateWindowExW, because messages sent during creation already reach
  // DefaultHandler.
  defaultProc_ = RegisterControlClass(p, &TWinControl::StaticWndProc);
  HWND wnd = CreateWindowExW(p.exStyle, p.className.c_str(), Caption.c_str(), p.style, p.x, p.y,
                             p.width, p.height, p.parentWindow, nullptr,
                             GetModuleHandleW(nullptr), this);
  if (!wnd) throw Exception(L"The window of \"" + Name + L"\" cannot be created");
  SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandle();
  Realign();
}

void TWinControl::DestroyHandle() {
  if (handle_) DestroyWindow(handle_);  // WM_NCDESTROY forgets the handle
  handle_ = nullptr;
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // A form's first messages (WM_GETMINMAXINFO) come before WM_NCCREATE names
  // its control; only forms, never superclasses, see messages that early.
  TWinControl* c = base::WindowObject<TWinControl>(wnd, msg, lp);
  if (!c) return DefWindowProcW(wnd, msg, wp, lp);
  // Stored at once, not after CreateWindowExW returns, since handlers that run during creation use
  // handle_.
  if (msg == WM_NCCREATE) c->handle_ = wnd;
  LRESULT result = 0;
  try {
    result = c->WndProc(msg, wp, lp);
  } catch (...) {
    // An exception must not unwind through the system's code: the
    // application object shows it and the message loop goes on.
    if (ExceptionHandler) ExceptionHandler();
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    c->handle_ = nullptr;
  }
  return result;
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
  return CallWindowProcW(defaultProc_ ? defaultProc_ : DefWindowProcW, handle_, msg, wp, lp);
}

bool TWinControl::PaintBackground(HDC dc) {
  RECT rc;
  GetClientRect(handle_, &rc);
  FillRect(dc, &rc, ColorBrush(EffectiveColor()));
  return true;
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      // System controls notify their parent; the control itself acts on it.
      if (lp) {
        // lp is the sending control's window; it is zero for menus and accelerators, which take
        // the default path.
        if (TWinControl* child = FindControl(reinterpret_cast<HWND>(lp))) {
          child->CommandNotify(HIWORD(wp));
          return 0;
        }
      }
      break;
    case WM_ERASEBKGND:
      // Only classes of our own are filled here; a superclass leaves erasing to its system
      // procedure.
      if (defaultProc_ == DefWindowProcW) return PaintBackground(reinterpret_cast<HDC>(wp));
      break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wp), ColorToRGB(EffectiveColor()));
      return reinterpret_cast<LRESULT>(ColorBrush(EffectiveColor()));
    case WM_SIZE:
      // A minimized window has an empty client area, and aligning to it would collapse the aligned
      // children.
      if (wp != SIZE_MINIMIZED) {
        Realign();
        Resized();
      }
      break;
    case WM_SETFOCUS: {
      // Climbs to the outermost container and tells it who got the focus. The message still goes
      // on to the default handling, which a system control needs to show its focus.
      TWinControl* outer = this;
      while (outer->parent_) outer = outer->parent_;
      if (outer != this) outer->ControlFocused(this);
      break;
    }
  }
  return DefaultHandler(msg, wp, lp);
}

// ---- layout, scaling, focus -----------------------------------------------------

void TWinControl::SetBounds(const TRectBounds& b) {
  TControl::SetBounds(b);
  if (handle_)
    SetWindowPos(handle_, nullptr, b.left, b.top, b.width, b.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::ScaleForDpi(int newDpi, int oldDpi) {
  // Children go first: resizing this window sends WM_SIZE, which realigns them. In the other
  // order, aligned children would be fitted to the new size and then scaled once more.
  for (TControl* c : controls_) c->ScaleForDpi(newDpi, oldDpi);
  TControl::ScaleForDpi(newDpi, oldDpi);
}

// Works on copies of the bounds and applies only those that changed, so windows already in place
// are not moved. items and aligned run in parallel: the same index means the same control.
// Invisible controls take up no space.
void TWinControl::Realign() {
  if (!handle_) return;
  RECT rc;
  GetClientRect(handle_, &rc);
  std::vector<TAlignItem> items;
  std::vector<TControl*> aligned;
  for (TControl* c : controls_) {
    if (c->Align == TAlign::alNone || !c->Visible) continue;
    items.push_back({c->Align, c->Bounds()});
    aligned.push_back(c);
  }
  AlignBounds(rc.right, rc.bottom, items);
  for (size_t i = 0; i < aligned.size(); ++i)
    if (!(aligned[i]->Bounds() == items[i].bounds)) aligned[i]->SetBounds(items[i].bounds);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  std::vector<TWinControl*> children;
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) children.push_back(w);
  // Stable, so controls with equal TabOrder, such as the default -1, keep the order in which they
  // were inserted. Orders 1, -1, 0 come out as -1, 0, 1.
  std::stable_sort(children.begin(), children.end(),
                   [](auto* a, auto* b) { return a->TabOrder < b->TabOrder; });
  for (TWinControl* w : children) {
    list.push_back(w);
    w->GetTabOrderList(list);
  }
}

// One hidden or disabled ancestor is enough to refuse. The window must exist already; this check
// never creates it.
bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible || !c->Enabled) return false;
  return handle_ != nullptr;
}

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

// The list holds the whole subtree in tab order, and eligible marks by the same index which
// entries may take the focus. Returns false, with the focus unmoved, when no candidate is found.
bool TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop,
                             bool checkParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  std::vector<bool> eligible;
  for (TWinControl* w : list)
    eligible.push_back(w->CanFocus() && (!checkTabStop || w->TabStop) &&
                       (!checkParent || w->Parent() == this));
  auto at = std::find(list.begin(), list.end(), current);
  // -1 means there is no starting point: current is null, as when a form picks its first control,
  // or lies outside this container.
  int index = at == list.end() ? -1 : static_cast<int>(at - list.begin());
  int next = NextInCycle(eligible, index, forward);
  if (next < 0) return false;
  list[next]->SetFocus();
  return true;
}
