// Helpers of the main-window tests: the window and its controls found from
// outside, the DPI Wine reports, and real keyboard and mouse input.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/startup_helpers.h"

namespace harness {

// The running program with its main window and controls.
struct MainWindow {
  std::unique_ptr<Process> app;
  HWND form = nullptr, area = nullptr, bar = nullptr, voltar = nullptr, imprimir = nullptr;
};

// Starts the program and waits until its main window is visible with its
// controls; fails the test (form null) otherwise.
MainWindow StartMainWindow(const LaunchOptions& options = {});

// The controls of the stand-in's text view (class "StandinTextView"), by id:
// its text, its title, and its links from kFirstLinkId on, in page order.
constexpr int kTextId = 1, kTitleId = 2, kFirstLinkId = 1000;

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
// One mouse event as real input: buttons (MOUSEEVENTF_LEFTDOWN, XUP...) at a
// point of the screen; data is the X button's number.
struct MouseEvent {
  POINT at;
  DWORD buttons;
  DWORD data = 0;
};
void SendMouse(const std::vector<MouseEvent>& events);
// Left clicks (two for a double-click) at the centre of the window, as real input.
void ClickCentre(HWND window, int clicks = 1);
// The same at (x, y) of the window's client area.
void ClickAt(HWND window, int x, int y, int clicks = 1);

// Starts the program on address with a page engine (STANDIN_CEF_ENGINE:
// "text" or "chromium") and waits for its main browser (mainId: its id) and
// the view showing its page (of class viewClass). A Chromium engine without
// Chromium skips the test (harness::RequirePrerequisite). False when the test
// is skipped or has failed.
bool StartWithEngine(MainWindow& w, std::string& mainId, HWND& view, const Trace& trace,
                     const std::wstring& address, const wchar_t* engine, const wchar_t* viewClass);

// What a test of the program on pages of a local server holds; the program
// is started by StartWithEngine(w, mainId, view, trace, ...).
struct ProgramOnServer {
  HttpServer server;
  Trace trace;
  MainWindow w;
  std::string mainId;  // the main browser's id
  HWND view = nullptr;  // the window showing its page
  // Closed as the user closes it; its exit code.
  int Close() {
    CloseAsUser(w.form);
    return w.app->WaitExit(30000);
  }
  // Browser id's count'th page is on screen: the page takes clicks.
  bool Painted(const std::string& id, size_t count) const;
  // Clicks into a page (click(pageView)) until landed() turns true: a page
  // engine may drop a click that comes while it lays the page out.
  ::testing::AssertionResult ClickUntil(HWND pageView, void (*click)(HWND), const std::function<bool()>& landed);
  // Follows the link that click(pageView) clicks, to path: its request reaches the server.
  ::testing::AssertionResult FollowLink(HWND pageView, void (*click)(HWND), const std::string& path);
};

// The title of the page browser `id` shows, from the trace's page_shown lines
// ("" before the first).
std::string PageTitleOf(const Trace& trace, const std::string& id);
// Waits until browser `id` shows the page titled `title`; says what it shows otherwise.
::testing::AssertionResult ShowsPage(const Trace& trace, const std::string& id, const std::string& title);

// Cancels the print dialogs the runtime opened in pid (and Wine's "no printer"
// box before one) until it has reported the outcome of `expected` of them and
// none is left on screen.
bool CancelPrintDialogs(const Trace& trace, DWORD pid, size_t expected);

}  // namespace harness
