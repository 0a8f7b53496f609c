// TCEFWindowParent: the area of a form that hosts a browser's window. The
// browser window is simply the area's first child window; the area keeps it
// at its own client size and passes the keyboard focus on to it.
#pragma once

#include <windows.h>

#include "binding/host_messages.h"
#include "vcl/Controls.h"

class TCEFWindowParent : public TWinControl {
 public:
  explicit TCEFWindowParent(TComponent* AOwner) : TWinControl(AOwner) {}

  // Moves the first child window, if any, to (0, 0) at the client size.
  void UpdateSize();

 protected:
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void Resized() override { UpdateSize(); }

 private:
  HWND ChildWindow();
};
