// The application object: it runs the message loop, owns the forms and shows
// exceptions that escape their handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "base/scoped.h"
#include "vcl/Forms.h"

class TApplication : public TComponent, public TFormOwner {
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

  TForm* MainForm() const { return mainForm_; }
  std::wstring Title;

  HICON Icon() const override { return icon_; }
  HICON SmallIcon() const override { return smallIcon_.get(); }
  bool FormsOnTaskBar() const override { return MainFormOnTaskBar; }
  bool FormClosed(TForm* form) override;
  void FormDestroyed(TForm* form) override {
    if (mainForm_ == form) mainForm_ = nullptr;
  }

  // Shows the exception in flight in an error box captioned with Title.
  void HandleException();

  // The user's session ends: the process must end before this returns, as a
  // close ends it. Without it the process exits at once.
  std::function<void()> OnEndSession;

 private:
  void CreateHandle();
  bool ProcessMessage(MSG& msg);
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

  TForm* mainForm_ = nullptr;
  HICON icon_ = nullptr;  // shared, never freed
  base::ScopedIcon smallIcon_;
  base::ScopedWindow handle_;
  bool terminated_ = false;
};

// Created and deleted by the program's entry point, in the browser process only.
extern TApplication* Application;
