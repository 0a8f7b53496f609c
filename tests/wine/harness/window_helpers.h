// Helpers of the main-window tests: the window and its controls found from
// outside, the DPI Wine reports, and real keyboard and mouse input.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "harness/harness.h"

namespace harness {

// The running program with its main window and controls.
struct MainWindow {
  std::unique_ptr<Process> app;
  HWND form = nullptr, area = nullptr, bar = nullptr, voltar = nullptr, imprimir = nullptr;
};

// Starts the program and waits until its main window is visible with its
// controls; fails the test (form null) otherwise.
MainWindow StartMainWindow(const LaunchOptions& options = {});

// The first child of parent with the given class and caption, or null.
HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& caption);

// While it lives, Wine reports dpi (LogPixels) to programs started afterwards.
class LogPixelsOverride {
 public:
  explicit LogPixelsOverride(DWORD dpi);
  ~LogPixelsOverride();
  LogPixelsOverride(const LogPixelsOverride&) = delete;
  LogPixelsOverride& operator=(const LogPixelsOverride&) = delete;

 private:
  DWORD old_ = 96;
};

// Brings the window to the front and waits until it is the foreground window.
bool MakeForeground(HWND window);
// The window of pid's GUI thread that has the keyboard focus.
HWND FocusOf(HWND form);
// A key pressed and released as real input; shift/ctrl/alt held around it.
void PressKey(WORD vk, bool shift = false, bool ctrl = false, bool alt = false);
// Left clicks (two for a double-click) at the centre of the window, as real input.
void ClickCentre(HWND window, int clicks = 1);
// The same at (x, y) of the window's client area.
void ClickAt(HWND window, int x, int y, int clicks = 1);

}  // namespace harness
