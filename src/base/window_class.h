// The one way the program registers its window classes.
#pragma once

#include <windows.h>

namespace base {

// Registers the class described by wc (cbSize and hInstance are filled in)
// once per process; a class already registered by this process counts as
// done. False when Windows refuses it.
bool RegisterWindowClass(WNDCLASSEXW wc);

// The object a window was created for: CreateWindowExW's last argument is
// the object, read back at WM_NCCREATE and kept in the window's user data.
// Messages before WM_NCCREATE (WM_GETMINMAXINFO) find null.
template <class T>
T* WindowObject(HWND wnd, UINT msg, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* object = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    return object;
  }
  return reinterpret_cast<T*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
}

}  // namespace base
