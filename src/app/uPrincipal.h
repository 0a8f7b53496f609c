// The main window: the button bar ("Voltar", "Imprimir") above the browser
// area. Its layout is in uPrincipal.form.
#pragma once

#include "app/logic/key_commands.h"
#include "components/browser_component.h"
#include "components/browser_area.h"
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

  bool IsShortCut(const MSG& msg) override;

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  // The keys' commands; "Voltar" and "Imprimir" as their buttons do them.
  void RunKeyCommand(app::KeyCommand command);
};

extern TForm1* Form1;
