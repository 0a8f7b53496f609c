#include "app/uPrincipal.h"

#include "vcl/SysUtils.h"
#include "vcl/logic/CommandLine.h"

TForm1* Form1 = nullptr;

namespace {
// The MIREL reports on the intranet web server.
const wchar_t kDefaultReportAddress[] = L"http://mirel-intranet/mirel_rel/";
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
}

void TForm1::FormShow(TObject*) {
  const std::wstring address = ParamStr(StartAddressIndex(ParamCount(), ParamStr));
  Chromium1->SetDefaultUrl(address.empty() ? kDefaultReportAddress : address);
  Chromium1->CreateBrowser(CEFWindowParent1, L"", nullptr, nullptr);
}

void TForm1::btn1Click(TObject*) { Chromium1->Print(); }

void TForm1::btn2Click(TObject*) { Chromium1->GoBack(); }

LRESULT TForm1::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  // The window moves: the browser closes what it shows outside its window (an
  // open drop-down list), as the runtime asks of windowed embedders.
  if ((msg == WM_MOVE || msg == WM_MOVING) && Chromium1) Chromium1->NotifyMoveOrResizeStarted();
  return TForm::WndProc(msg, wp, lp);
}
