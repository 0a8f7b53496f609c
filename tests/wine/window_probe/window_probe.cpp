// A form whose handlers throw: "Falhar" always, OnShow when the first
// argument is "show". The application object must show each exception in an
// error box and go on.
//
// It also sends itself WM_DPICHANGED as Windows does, with the suggested
// window rectangle in lParam, which no other process can pass: a test posts
// kSendDpiChanged with the new DPI in wParam and, in lParam, the suggested
// rectangle's left and top (its size is 600 x 400), or 0 for no suggestion.
#include <windows.h>

#include "vcl/Buttons.h"
#include "vcl/Application.h"
#include "vcl/SysUtils.h"

class TProbeForm : public TForm {
 public:
  TBitBtn* btnFail = nullptr;
  explicit TProbeForm(TComponent* owner) : TForm(owner, L"TProbeForm") {
    Published().Field(L"btnFail", btnFail);
    Published().Method(L"FormShow", [](TObject*) {
      if (ParamStr(1) == L"show") throw Exception(L"Falha ao mostrar");
    });
    Published().Method(L"btnFailClick", [](TObject*) { throw Exception(L"Falha no clique \u00e9"); });
    ReadDescription();
  }

 protected:
  static constexpr UINT kSendDpiChanged = WM_APP + 1;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg != kSendDpiChanged) return TForm::WndProc(msg, wp, lp);
    const int left = static_cast<short>(LOWORD(lp)), top = static_cast<short>(HIWORD(lp));
    RECT suggested{left, top, left + 600, top + 400};
    SendMessageW(Handle(), WM_DPICHANGED, MAKEWPARAM(wp, wp),
                 lp ? reinterpret_cast<LPARAM>(&suggested) : 0);
    return 0;
  }
};

TProbeForm* ProbeForm = nullptr;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // As the program does: the entry point makes the application object and ends it.
  Application = new TApplication();
  Application->Initialize();
  Application->MainFormOnTaskBar = true;
  Application->CreateForm(&ProbeForm);
  Application->Run();
  delete Application;
  Application = nullptr;
  return 0;
}
