// Controls: TControl (place, alignment, visibility) and TWinControl (a control
// with a window of its own, parent of other controls). Every window of this
// layer is of a class registered here, named after the control's class; those
// built on a system class ("Button") are superclasses of it. The layers above
// (forms, the application) hook in through virtual functions and one handler.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "vcl/logic/Align.h"
#include "vcl/logic/Scaling.h"

class TWinControl;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  void SetParentComponent(TComponent* parent) override;

  const TRectBounds& Bounds() const { return bounds_; }
  virtual void SetBounds(const TRectBounds& b);

  TAlign Align = TAlign::alNone;
  bool Visible = true;
  bool Enabled = true;
  std::wstring Caption;

  bool SetProperty(const std::wstring& name, const FormValue& value) override;
  // Edges scaled from one DPI to another, children included.
  virtual void ScaleForDpi(int newDpi, int oldDpi);

 protected:
  friend class TWinControl;
  TRectBounds bounds_;
  TWinControl* parent_ = nullptr;
};

// How a control's window is made: its class and styles.
struct TCreateParams {
  std::wstring className;          // registered under this name
  const wchar_t* superclassOf = nullptr;  // system class it builds on, if any
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  UINT classStyle = CS_DBLCLKS;
  HICON icon = nullptr, smallIcon = nullptr;
  HWND parentWindow = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  HWND Handle();  // creates the window (and its parents') when needed
  bool HandleAllocated() const { return handle_ != nullptr; }
  // The control that owns a window of this layer, or null.
  static TWinControl* FindControl(HWND wnd);
  // Shows the exception in flight that escaped a window's message handling
  // or an event handler; the application object installs it. Unset: dropped.
  static inline void (*ExceptionHandler)() = nullptr;

  int TabOrder = -1;
  bool TabStop = false;
  TColor Color = clBtnFace;
  bool ParentColor = true;
  TColor EffectiveColor() const;

  const std::vector<TControl*>& Controls() const { return controls_; }
  // Children in tab order, each followed by its own children in tab order.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  bool CanFocus() const;
  void SetFocus();
  // Moves the focus from `current` to the next (or previous) control of this
  // container, wrapping around. checkTabStop: only tab stops; checkParent:
  // only this container's own children.
  bool SelectNext(TWinControl* current, bool forward, bool checkTabStop, bool checkParent);

  void SetBounds(const TRectBounds& b) override;
  bool SetProperty(const std::wstring& name, const FormValue& value) override;
  void ScaleForDpi(int newDpi, int oldDpi) override;
  void Realign();
  // The font the control shows its text in: its form's.
  virtual HFONT FontHandle() const;
  void FontChanged();  // passes a new font on to the windows

  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);

  // Enter while the control has the focus: a control that Enter presses (a
  // button) says so, and Click is what the press does.
  virtual bool ClicksOnEnter() const { return false; }
  virtual void Click() {}
  // A control inside this one, at any depth, got the keyboard focus; the
  // outermost container (the form) hears of it.
  virtual void ControlFocused(TWinControl* /*control*/) {}

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateHandle();
  void DestroyHandle();
  virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
  // The window class's own handling (the system class's for a superclass).
  LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);
  // A notification from the system class (WM_COMMAND sent to the parent).
  virtual void CommandNotify(WORD /*code*/) {}
  // The window's client area changed size (after alignment of its children).
  virtual void Resized() {}
  bool PaintBackground(HDC dc);

 private:
  static LRESULT CALLBACK StaticWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  std::vector<TControl*> controls_;
  HWND handle_ = nullptr;
  WNDPROC defaultProc_ = nullptr;
};
