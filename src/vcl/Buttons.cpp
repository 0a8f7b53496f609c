#include "vcl/Buttons.h"

namespace {
const bool registered = (RegisterComponentClass(
                             L"TBitBtn", [](TComponent* owner) { return new TBitBtn(owner); }),
                         true);
}  // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TWinControl(AOwner) { TabStop = true; }

void TBitBtn::Click() {
  if (OnClick) OnClick(this);
}

bool TBitBtn::SetEventHandler(const std::wstring& name, TNotifyEvent handler) {
  if (name != L"OnClick") return false;
  OnClick = std::move(handler);
  return true;
}

void TBitBtn::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = L"TBitBtn";
  p.superclassOf = L"Button";
  p.style |= BS_PUSHBUTTON;
}

void TBitBtn::CommandNotify(WORD code) {
  if (code == BN_CLICKED) Click();
}

// The system button draws into a memory bitmap that is then copied in one go,
// so resizing and hovering do not flicker.
void TBitBtn::PaintBuffered() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT rc;
  GetClientRect(Handle(), &rc);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  FillRect(mem, &rc, ColorBrush(EffectiveColor()));
  DefaultHandler(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(mem);
  EndPaint(Handle(), &ps);
}

LRESULT TBitBtn::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the buffered paint covers everything
    case WM_PAINT:
      PaintBuffered();
      return 0;
  }
  return TWinControl::WndProc(msg, wp, lp);
}
