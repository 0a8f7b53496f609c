// TGroupBox: a themed frame around other controls (a superclass of the
// system's group box).
#pragma once

#include "vcl/Controls.h"

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {}

 protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
};
