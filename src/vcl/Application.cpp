// The application object: hidden window, message loop, error boxes, and the
// end of the user's session.
#include <objbase.h>

#include "vcl/Application.h"

#include "base/exe_path.h"
#include "base/logic/error.h"
#include "base/window_class.h"
#include "vcl/logic/AppTitle.h"

TApplication* Application = nullptr;

namespace {

void ShowWindowException() {
  if (Application) Application->HandleException();
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr) {
  Title = ApplicationTitleFromPath(base::ExecutablePath());
  HINSTANCE instance = GetModuleHandleW(nullptr);
  icon_ = LoadIconW(instance, L"MAINICON");
  smallIcon_.Reset(static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), 0)));
  TWinControl::ExceptionHandler = &ShowWindowException;
}

TApplication::~TApplication() {
  TWinControl::ExceptionHandler = nullptr;
  DestroyComponents();  // the forms go before the window and the icons
}

void TApplication::Initialize() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CreateHandle();
}

void TApplication::CreateHandle() {
  if (handle_) return;
  WNDCLASSEXW wc{};
  wc.lpfnWndProc = &TApplication::WndProc;
  wc.hIcon = icon_;
  wc.lpszClassName = L"TApplication";
  base::RegisterWindowClass(wc);
  // Never shown: with MainFormOnTaskBar it has no taskbar button of its own.
  handle_.Reset(CreateWindowExW(0, L"TApplication", Title.c_str(),
                                WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this));
}

LRESULT CALLBACK TApplication::WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  TApplication* app = base::WindowObject<TApplication>(wnd, msg, lp);
  switch (msg) {
    case WM_QUERYENDSESSION:
      return TRUE;  // never object to the end of the user's session
    case WM_ENDSESSION:
      if (wp && app) {
        // The session really ends: the process ends before this returns,
        // from inside the message loop, as the program's own close ends it.
        app->Terminate();
        if (app->OnEndSession) app->OnEndSession();
        ExitProcess(0);
      }
      return 0;
    case WM_CLOSE:
      if (app && app->MainForm()) PostMessageW(app->MainForm()->Handle(), WM_CLOSE, 0, 0);
      return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::FormClosed(TForm* form) {
  if (form != mainForm_) return false;
  Terminate();
  return true;
}

void TApplication::HandleException() {
  const std::wstring text = base::CurrentErrorText();
  HWND owner = mainForm_ && mainForm_->HandleAllocated() && IsWindowVisible(mainForm_->Handle())
                   ? mainForm_->Handle()
                   : nullptr;
  MessageBoxW(owner, text.c_str(), Title.c_str(), MB_ICONERROR | MB_OK);
}

void TApplication::Run() {
  if (!mainForm_) return;
  CreateHandle();

  // Started from a shortcut set to run maximised or minimised.
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  GetStartupInfoW(&si);
  if (si.dwFlags & STARTF_USESHOWWINDOW) {
    if (si.wShowWindow == SW_SHOWMAXIMIZED) mainForm_->WindowState = TWindowState::wsMaximized;
    if (si.wShowWindow == SW_SHOWMINNOACTIVE) mainForm_->WindowState = TWindowState::wsMinimized;
  }
  mainForm_->Show();

  MSG msg;
  while (!terminated_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    if (!ProcessMessage(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// The form's shortcuts, then its keyboard navigation, come before the focused
// control sees the key.
// A disabled form (a modal dialog is open over it) takes no keys at all: keys
// queued for it meanwhile, or typed while its focus stays, are dropped.
bool TApplication::ProcessMessage(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  TWinControl* target = TWinControl::FindControl(msg.hwnd);
  TForm* form = target ? GetParentForm(target) : nullptr;
  if (!form) return false;
  try {
    if (msg.message == WM_KEYUP) return form->DialogKey(msg);
    if (form->HandleAllocated() && !IsWindowEnabled(form->Handle())) return true;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && form->IsShortCut(msg)) return true;
    if (msg.message != WM_KEYDOWN) return false;
    return form->DialogKey(msg);
  } catch (...) {
    HandleException();
    return true;
  }
}
