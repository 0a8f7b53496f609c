/*
 * Registers a window class from a by-value copy, so the caller's structure stays unchanged.
 */
#include "base/window_class.h"

namespace base {

bool RegisterWindowClass(WNDCLASSEXW wc) {
  wc.cbSize = sizeof wc;
  if (!wc.hInstance) wc.hInstance = GetModuleHandleW(nullptr);
  if (RegisterClassExW(&wc)) return true;
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace base
