#include "vcl/StdCtrls.h"

// A form description names the class as text.
const bool registered = RegisterComponent<TGroupBox>(L"TGroupBox");

void TGroupBox::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = L"TGroupBox";
  p.superclassOf = L"Button";
  p.style |= BS_GROUPBOX | WS_CLIPCHILDREN;
}

LRESULT TGroupBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      // The system's group box leaves its inside to the parent, which clips
      // its children away: paint it here, or it stays black.
      return PaintBackground(reinterpret_cast<HDC>(wp));
    case WM_NCHITTEST:
      // The system's group box is transparent to the mouse; this one is a
      // container whose area belongs to it.
      return HTCLIENT;
  }
  return TWinControl::WndProc(msg, wp, lp);
}
