// Forms: a TForm is a top-level window built from its form description, a
// resource named after its class in capitals ("TFORM1"), read when the form
// is created. What a form needs of the application that owns it, it asks
// through TFormOwner.
#pragma once

#include <windows.h>

#include <string>

#include "base/scoped.h"
#include "vcl/Controls.h"
#include "vcl/logic/FormLoader.h"

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm;

// The owner of the forms (the application object), as a form sees it.
class TFormOwner {
 public:
  // The icons of every form: title bar, taskbar and task switcher.
  virtual HICON Icon() const = 0;
  virtual HICON SmallIcon() const = 0;
  // Each form carries a taskbar button of its own.
  virtual bool FormsOnTaskBar() const = 0;
  // The user closed the form; true when that ends the application (the main
  // form's close does), else the form is only hidden.
  virtual bool FormClosed(TForm* form) = 0;
  virtual void FormDestroyed(TForm* form) = 0;

 protected:
  ~TFormOwner() = default;
};

class TForm : public TWinControl {
 public:
  TForm(TComponent* AOwner, std::wstring className);
  ~TForm() override;

  TNotifyEvent OnShow;
  TWindowState WindowState = TWindowState::wsNormal;
  int ClientWidth = 0, ClientHeight = 0;  // as designed, at PixelsPerInch
  int PixelsPerInch = 96;

  std::wstring FontName = L"Tahoma";
  int FontHeight = -11;
  int FontCharset = DEFAULT_CHARSET;
  TColor FontColor = clWindowText;

  // Raises OnShow, then puts the window on screen in its WindowState.
  void Show();
  void ControlFocused(TWinControl* control) override {
    activeControl_ = control;
    enterHeld_ = false;  // a release of Enter may have gone where the focus was
  }
  // Keyboard navigation of the form (Tab, arrows, Enter); true when the key
  // was used and must not reach the focused control. Takes key-downs and
  // key-ups (the release of Enter).
  bool DialogKey(const MSG& msg);
  // The form's own shortcut keys, asked first about every key-down (system
  // keys, with Alt, included) that reaches the form or one of its controls;
  // true when the key was used and must go no further. None by default.
  virtual bool IsShortCut(const MSG& /*msg*/) { return false; }

  HFONT FontHandle() const override { return font_.get(); }
  bool SetProperty(const std::wstring& name, const FormValue& value) override;
  bool SetEventHandler(const std::wstring& name, TNotifyEvent handler) override;
  void ScaleForDpi(int newDpi, int oldDpi) override;

 protected:
  TPublishedNames& Published() { return published_; }
  // Builds the components from the description and creates the window,
  // scaled to the DPI of the monitor it opens on. Throws EFormError.
  void ReadDescription();
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  TFormOwner* FormOwner() const { return dynamic_cast<TFormOwner*>(Owner()); }
  void DoShow();
  void ChangeDpi(int newDpi, const RECT* suggested);
  void SetClientSize(int width, int height);
  void MakeFont();
  void FocusFirst();
  void RememberFocus();

  std::wstring className_;
  TPublishedNames published_;
  base::ScopedGdi<HFONT> font_;
  TWinControl* activeControl_ = nullptr;
  int currentDpi_ = 96;
  bool showing_ = false;
  bool enterHeld_ = false;  // Enter pressed a button and is not released yet
};

// The form that holds the control (the control itself when it is one), or null.
TForm* GetParentForm(TControl* control);
