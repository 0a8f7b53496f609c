// The main window: the button bar ("Voltar", "Imprimir") above the browser
// area. Its layout is in uPrincipal.form.
#pragma once

#include "cefpack/browser_component.h"
#include "cefpack/browser_area.h"
#include "vcl/Buttons.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TForm1 : public TForm {
 public:
  TCEFWindowParent* CEFWindowParent1 = nullptr;
  TChromium* Chromium1 = nullptr;
  TGroupBox* grp1 = nullptr;
  TBitBtn* btn1 = nullptr;
  TBitBtn* btn2 = nullptr;
  void FormShow(TObject* Sender);
  void btn1Click(TObject* Sender);
  void btn2Click(TObject* Sender);

  explicit TForm1(TComponent* AOwner);

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

extern TForm1* Form1;
