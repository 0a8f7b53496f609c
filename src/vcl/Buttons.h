// TBitBtn: a push button showing its caption (no glyph), drawn by the current
// visual style, painted double-buffered. A click, Space or Enter while it has
// the focus calls OnClick; it is never a default or cancel button.
#pragma once

#include "vcl/Controls.h"

class TBitBtn : public TWinControl {
 public:
  explicit TBitBtn(TComponent* AOwner);

  TNotifyEvent OnClick;
  void Click() override;
  bool ClicksOnEnter() const override { return true; }

  bool SetEventHandler(const std::wstring& name, TNotifyEvent handler) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void CommandNotify(WORD code) override;

 private:
  void PaintBuffered();
};
