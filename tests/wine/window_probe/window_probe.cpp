// A form whose handlers throw: "Falhar" always, OnShow when the first
// argument is "show". The application object must show each exception in an
// error box and go on.
#include <windows.h>

#include "vcl/Buttons.h"
#include "vcl/Forms.h"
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
};

TProbeForm* ProbeForm = nullptr;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Application->Initialize();
  Application->MainFormOnTaskBar = true;
  Application->CreateForm(&ProbeForm);
  Application->Run();
  return 0;
}
