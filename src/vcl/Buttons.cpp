#include "vcl/Buttons.h"

#include "base/scoped.h"

// A form description names the class as text.
const bool registered = RegisterComponent<TBitBtn>(L"TBitBtn");

TBitBtn::TBitBtn(TComponent* AOwner) : TWinControl(AOwner) { TabStop = true; }

void TBitBtn::Click() {
  if (OnClick) OnClick(this);
}

bool TBitBtn::SetEventHandler(const std::wstring& name, TNotifyEvent handler) {
  return BindEvent(name, L"OnClick", OnClick, std::move(handler));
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
  const base::ScopedPaint paint(Handle());
  RECT rc;
  GetClientRect(Handle(), &rc);
  const base::ScopedDC mem(CreateCompatibleDC(paint.get()));
  const base::ScopedGdi<HBITMAP> bitmap(CreateCompatibleBitmap(paint.get(), rc.right, rc.bottom));
  const base::ScopedSelect select(mem.get(), bitmap.get());
  FillRect(mem.get(), &rc, ColorBrush(EffectiveColor()));
  DefaultHandler(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.get()), PRF_CLIENT | PRF_ERASEBKGND);
  BitBlt(paint.get(), 0, 0, rc.right, rc.bottom, mem.get(), 0, 0, SRCCOPY);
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
