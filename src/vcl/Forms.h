// Forms and the application object.
//
// A TForm is a top-level window built from its form description, a resource
// named after its class in capitals ("TFORM1"), read when the form is created.
// The application object runs the message loop, owns the forms and shows
// exceptions that escape their handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "vcl/Controls.h"
#include "vcl/logic/FormLoader.h"

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TWinControl {
 public:
  TForm(TComponent* AOwner, std::wstring className);
  ~TForm() override;

  TNotifyEvent OnShow;
  TWindowState WindowState = TWindowState::wsNormal;
  int ClientWidth = 0, ClientHeight = 0;  // as designed, at PixelsPerInch
  int PixelsPerInch = 96;
  int CurrentDpi() const { return currentDpi_; }

  std::wstring FontName = L"Tahoma";
  int FontHeight = -11;
  int FontCharset = DEFAULT_CHARSET;
  TColor FontColor = clWindowText;

  // Raises OnShow, then puts the window on screen in its WindowState.
  void Show();
  TWinControl* ActiveControl() const { return activeControl_; }
  void ActiveControlChanged(TWinControl* c) {
    activeControl_ = c;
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

  HFONT FontHandle() const override { return font_; }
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
  void DoShow();
  void ChangeDpi(int newDpi, const RECT* suggested);
  void SetClientSize(int width, int height);
  void MakeFont();
  void FocusFirst();
  void RememberFocus();

  std::wstring className_;
  TPublishedNames published_;
  HFONT font_ = nullptr;
  TWinControl* activeControl_ = nullptr;
  int currentDpi_ = 96;
  bool showing_ = false;
  bool enterHeld_ = false;  // Enter pressed a button and is not released yet
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Start-up hook of the main thread: COM, the hidden application window.
  void Initialize();
  bool MainFormOnTaskBar = false;
  // Creates a form owned by the application; the first becomes the main form.
  template <class T>
  void CreateForm(T** ref) {
    try {
      T* form = new T(this);
      *ref = form;
      if (!mainForm_) mainForm_ = form;
    } catch (...) {
      *ref = nullptr;
      HandleException();
    }
  }
  // Shows the main form and runs the message loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  TForm* MainForm() const { return mainForm_; }
  void FormDestroyed(TForm* form) {
    if (mainForm_ == form) mainForm_ = nullptr;
  }
  HWND Handle() const { return handle_; }
  // Loaded by the first window that shows them: a helper process never does.
  HICON Icon();
  HICON SmallIcon();
  std::wstring Title;

  // Shows the exception in flight in an error box captioned with Title.
  void HandleException();

  // The user's session ends: the process must end before this returns, as a
  // close ends it (the program's end, then the exit procedure). Without it the
  // process exits at once.
  std::function<void()> OnEndSession;

 private:
  void CreateHandle();
  bool ProcessMessage(MSG& msg);
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

  TForm* mainForm_ = nullptr;
  HWND handle_ = nullptr;
  HICON icon_ = nullptr, smallIcon_ = nullptr;
  bool terminated_ = false;
};

// Created at static initialisation, freed at static finalisation.
extern TApplication* Application;
