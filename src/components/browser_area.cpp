#include "components/browser_area.h"

#include "binding/downloads.h"

// A form description names the class as text.
const bool registered = RegisterComponent<TCEFWindowParent>(L"TCEFWindowParent");

void TCEFWindowParent::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.className = L"TCEFWindowParent";
  p.style |= WS_CLIPCHILDREN;
}

HWND TCEFWindowParent::ChildWindow() {
  return HandleAllocated() ? GetWindow(Handle(), GW_CHILD) : nullptr;
}

void TCEFWindowParent::UpdateSize() {
  HWND child = ChildWindow();
  if (!child) return;
  RECT rc;
  GetClientRect(Handle(), &rc);
  SetWindowPos(child, nullptr, 0, 0, rc.right, rc.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TCEFWindowParent::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFOCUS:
      // The browser window belongs to the runtime's thread: post, never send.
      if (HWND child = ChildWindow()) PostMessageW(child, WM_SETFOCUS, wp, 0);
      break;
    case WM_ERASEBKGND:
      // While the browser covers the area, erasing would only flicker.
      if (ChildWindow()) return 1;
      return PaintBackground(reinterpret_cast<HDC>(wp));
    case WM_CEF_UPDATE_SIZE:
      UpdateSize();
      return 0;
    case binding::WM_CEF_DOWNLOAD_CHANGED:
      // The runtime's thread reported a download: the main window shows it.
      binding::DownloadList::Instance().ShowChanges(GetAncestor(Handle(), GA_ROOT));
      return 0;
  }
  return TWinControl::WndProc(msg, wp, lp);
}
