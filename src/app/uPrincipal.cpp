#include "app/uPrincipal.h"

#include "app/logic/start_address.h"
#include "vcl/SysUtils.h"

TForm1* Form1 = nullptr;

namespace {
// The MIREL reports on the intranet web server.
const wchar_t kDefaultReportAddress[] = L"http://mirel-intranet/mirel_rel/";

// A key of ours pressed in the page (wParam: the app::KeyCommand), posted by
// the browser's key handler from the runtime's UI thread.
constexpr UINT WM_KEY_COMMAND = WM_APP + 0x0100;

bool KeyDown(int vk) { return GetKeyState(vk) < 0; }
}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner, L"TForm1") {
  // The names the form description may use.
  Published().Field(L"CEFWindowParent1", CEFWindowParent1);
  Published().Field(L"Chromium1", Chromium1);
  Published().Field(L"grp1", grp1);
  Published().Field(L"btn1", btn1);
  Published().Field(L"btn2", btn2);
  Published().Method(L"FormShow", [this](TObject* Sender) { FormShow(Sender); });
  Published().Method(L"btn1Click", [this](TObject* Sender) { btn1Click(Sender); });
  Published().Method(L"btn2Click", [this](TObject* Sender) { btn2Click(Sender); });
  ReadDescription();
  // The page's keys of ours never reach the page: the window runs them.
  const HWND window = Handle();
  Chromium1->OnPreKeyEvent = [window](const cef_key_event_t& e) {
    if (e.type != KEYEVENT_RAWKEYDOWN) return false;
    const app::KeyCommand command = app::CommandForKey(
        e.windows_key_code, {(e.modifiers & EVENTFLAG_CONTROL_DOWN) != 0, (e.modifiers & EVENTFLAG_ALT_DOWN) != 0});
    if (command == app::KeyCommand::None) return false;
    PostMessageW(window, WM_KEY_COMMAND, static_cast<WPARAM>(command), 0);
    return true;
  };
}

void TForm1::FormShow(TObject*) {
  const std::wstring address = ParamStr(app::StartAddressIndex(ParamCount(), ParamStr));
  Chromium1->SetDefaultUrl(address.empty() ? kDefaultReportAddress : address);
  Chromium1->CreateBrowser(CEFWindowParent1);
}

void TForm1::btn1Click(TObject*) { Chromium1->Print(); }

void TForm1::btn2Click(TObject*) { Chromium1->GoBack(); }

bool TForm1::IsShortCut(const MSG& msg) {
  const app::KeyCommand command =
      app::CommandForKey(static_cast<int>(msg.wParam), {KeyDown(VK_CONTROL), KeyDown(VK_MENU)});
  if (command == app::KeyCommand::None) return false;
  RunKeyCommand(command);
  return true;
}

void TForm1::RunKeyCommand(app::KeyCommand command) {
  switch (command) {
    case app::KeyCommand::Back: btn2Click(btn2); break;
    case app::KeyCommand::Print: btn1Click(btn1); break;
    case app::KeyCommand::Reload: Chromium1->Reload(); break;
    case app::KeyCommand::ZoomIn: Chromium1->Zoom(binding::ZoomStep::In); break;
    case app::KeyCommand::ZoomOut: Chromium1->Zoom(binding::ZoomStep::Out); break;
    case app::KeyCommand::ZoomReset: Chromium1->Zoom(binding::ZoomStep::Reset); break;
    case app::KeyCommand::None: break;
  }
}

LRESULT TForm1::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEY_COMMAND:
      // A window disabled under a dialog (the print dialog) takes no keys.
      if (IsWindowEnabled(Handle())) RunKeyCommand(static_cast<app::KeyCommand>(wp));
      return 0;
    case WM_APPCOMMAND:
      // The mouse's back button, or the keyboard's, over the window or its page.
      if (GET_APPCOMMAND_LPARAM(lp) == APPCOMMAND_BROWSER_BACKWARD) {
        if (IsWindowEnabled(Handle())) RunKeyCommand(app::KeyCommand::Back);
        return TRUE;
      }
      break;
  }
  // The window moves: the browser closes what it shows outside its window (an
  // open drop-down list), as the runtime asks of windowed embedders.
  if ((msg == WM_MOVE || msg == WM_MOVING) && Chromium1) Chromium1->NotifyMoveOrResizeStarted();
  return TForm::WndProc(msg, wp, lp);
}
