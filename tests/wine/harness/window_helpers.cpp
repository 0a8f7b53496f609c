#include "harness/window_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "harness/startup_helpers.h"

namespace harness {

MainWindow StartMainWindow(const LaunchOptions& options) {
  MainWindow w;
  w.app = Launch(Program(), options);
  if (!w.app) return w;
  HWND form = WaitForTopLevel(w.app->pid(), L"TForm1");
  EXPECT_TRUE(form) << "no main window";
  if (!form || !WaitUntil([&] { return IsWindowVisible(form) != FALSE; })) return w;
  // The buttons are told apart by their captions, which their thread must
  // answer; right after the window appears it may still be busy starting up.
  WaitUntil([&] {
    w.area = FindDescendant(form, L"TCEFWindowParent");
    w.bar = FindDescendant(form, L"TGroupBox");
    w.voltar = w.bar ? FindChild(w.bar, L"TBitBtn", L"Voltar") : nullptr;
    w.imprimir = w.bar ? FindChild(w.bar, L"TBitBtn", L"Imprimir") : nullptr;
    return w.area && w.bar && w.voltar && w.imprimir;
  }, 30000, 100);
  EXPECT_TRUE(w.area && w.bar && w.voltar && w.imprimir) << "controls missing";
  if (w.area && w.bar && w.voltar && w.imprimir) w.form = form;
  return w;
}

HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& caption) {
  for (HWND child : ChildWindows(parent))
    if (ClassName(child) == className && WindowText(child) == caption) return child;
  return nullptr;
}

namespace {
const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

DWORD ReadLogPixels() {
  DWORD value = 96, size = sizeof(value);
  RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

void WriteLogPixels(DWORD dpi) {
  RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &dpi, sizeof(dpi));
}
}  // namespace

LogPixelsOverride::LogPixelsOverride(DWORD dpi) : old_(ReadLogPixels()) { WriteLogPixels(dpi); }
LogPixelsOverride::~LogPixelsOverride() { WriteLogPixels(old_); }

bool MakeForeground(HWND window) {
  return WaitUntil([&] {
    if (GetForegroundWindow() == window) return true;
    SetForegroundWindow(window);
    return false;
  }, 5000, 50);
}

HWND FocusOf(HWND form) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  DWORD thread = GetWindowThreadProcessId(form, nullptr);
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

namespace {
INPUT KeyInput(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_BROWSER_BACK)
    in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  return in;
}
}  // namespace

void PressKey(WORD vk, bool shift, bool ctrl, bool alt) {
  std::vector<INPUT> inputs;
  if (shift) inputs.push_back(KeyInput(VK_SHIFT, false));
  if (ctrl) inputs.push_back(KeyInput(VK_CONTROL, false));
  if (alt) inputs.push_back(KeyInput(VK_MENU, false));
  inputs.push_back(KeyInput(vk, false));
  inputs.push_back(KeyInput(vk, true));
  if (alt) inputs.push_back(KeyInput(VK_MENU, true));
  if (ctrl) inputs.push_back(KeyInput(VK_CONTROL, true));
  if (shift) inputs.push_back(KeyInput(VK_SHIFT, true));
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickCentre(HWND window, int clicks) {
  RECT r;
  GetClientRect(window, &r);
  ClickAt(window, r.right / 2, r.bottom / 2, clicks);
}

namespace {
// A window as a failure message names it: class, caption and process.
std::string Describe(HWND window) {
  if (!window) return "no window";
  wchar_t name[128] = L"";
  GetClassNameW(window, name, 128);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return "a window of class " + Utf8(name) + " \"" + Utf8(WindowText(window)) + "\" of process " +
         std::to_string(pid);
}

bool CursorAt(POINT pt) {
  POINT now{};
  return GetCursorPos(&now) && now.x == pt.x && now.y == pt.y;
}

// Each event goes where the cursor is, once it is seen there (the cursor's
// position is the server's, not this process's).
void SendMouseByCursor(const std::vector<MouseEvent>& events, int width, int height) {
  static bool said = false;
  if (!said) {
    fprintf(stderr, "harness: this process sees a screen of %dx%d; mouse events go to the cursor's position\n",
            width, height);
    said = true;
  }
  for (const MouseEvent& e : events) {
    const auto there = [&] {
      if (CursorAt(e.at)) return true;
      SetCursorPos(e.at.x, e.at.y);
      return false;
    };
    if (!WaitUntil(there, 10000))
      ADD_FAILURE() << "the cursor does not stay at " << e.at.x << "," << e.at.y;
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.mouseData = e.data;
    in.mi.dwFlags = e.buttons;
    SendInput(1, &in, sizeof(INPUT));
  }
}
}  // namespace

// Every event carries its point: a click that relied on an earlier
// SetCursorPos could land where a late pointer event from the display (of an
// earlier move) put the cursor back.
//
// Wine maps absolute input through this process's own copy of the display
// layout. Under load a 32-bit run has been seen to lose that copy for good:
// the screen then measures 0 x 0 and every absolute event would land at 0,0.
void SendMouse(const std::vector<MouseEvent>& events) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  if (width <= 0 || height <= 0) {
    SendMouseByCursor(events, width, height);
    return;
  }
  std::vector<INPUT> inputs;
  for (const MouseEvent& e : events) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(e.at.x, 65536, width) + 1;  // absolute: 0..65535 over the screen
    in.mi.dy = MulDiv(e.at.y, 65536, height) + 1;
    in.mi.mouseData = e.data;
    in.mi.dwFlags = e.buttons | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs.push_back(in);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // Said, not failed: a test that then waits in vain shows where its events went.
  POINT now{};
  if (!CursorAt(events.back().at) && GetCursorPos(&now))
    fprintf(stderr, "harness: mouse events sent to %ld,%ld left the cursor at %ld,%ld (screen %dx%d)\n",
            events.back().at.x, events.back().at.y, now.x, now.y, width, height);
}

void ClickAt(HWND window, int x, int y, int clicks) {
  POINT pt{x, y};
  ClientToScreen(window, &pt);
  // A click lands on whatever is on top there. A window just brought to the
  // front is restacked by its own thread, which can lag behind the switch in
  // a slow program: wait until it is on top there (unless it takes no clicks).
  const HWND root = GetAncestor(window, GA_ROOT);
  if (IsWindowVisible(window) && IsWindowEnabled(root) &&
      !WaitUntil([&] { return GetAncestor(WindowFromPoint(pt), GA_ROOT) == root; }, 10000))
    ADD_FAILURE() << "the click at " << pt.x << "," << pt.y << " lands on " << Describe(WindowFromPoint(pt))
                  << ", not on " << Describe(window);
  // Said (not failed) when the click goes to another window than the one meant:
  // a test that then waits in vain shows why.
  const HWND hit = WindowFromPoint(pt);
  if (hit != window && !IsChild(window, hit))
    fprintf(stderr, "harness: the click at %ld,%ld goes to %s, not to %s\n", pt.x, pt.y, Describe(hit).c_str(),
            Describe(window).c_str());
  SetCursorPos(pt.x, pt.y);
  std::vector<MouseEvent> events;
  for (int i = 0; i < clicks; ++i) {
    events.push_back({pt, MOUSEEVENTF_LEFTDOWN});
    events.push_back({pt, MOUSEEVENTF_LEFTUP});
  }
  SendMouse(events);
}

bool StartWithEngine(MainWindow& w, std::string& mainId, HWND& view, const Trace& trace,
                     const std::wstring& address, const wchar_t* engine, const wchar_t* viewClass) {
  if (!RequireEngine(engine)) return false;
  w = StartMainWindow(StartWith(address, {trace.Env(), {L"STANDIN_CEF_ENGINE", engine}}));
  if (!w.form) return false;
  if (!trace.WaitFor("after_created", 1, 30000)) {
    ADD_FAILURE() << "no browser";
    return false;
  }
  mainId = TraceField(trace.Events("after_created")[0], "id");
  const bool found = WaitUntil([&] { return (view = FindDescendant(w.area, viewClass)) != nullptr; });
  EXPECT_TRUE(found) << "no page view";
  return found;
}

bool ProgramOnServer::Painted(const std::string& id, size_t count) const {
  return WaitUntil([&] {
    size_t painted = 0;
    for (const std::string& line : trace.Events("page_painted")) painted += TraceField(line, "id") == id;
    return painted >= count;
  }, 30000);
}

::testing::AssertionResult ProgramOnServer::ClickUntil(HWND pageView, void (*click)(HWND),
                                                       const std::function<bool()>& landed) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    EXPECT_TRUE(MakeForeground(GetAncestor(pageView, GA_ROOT)));
    click(pageView);
    if (WaitUntil(landed, 10000)) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no click into the page landed";
}

::testing::AssertionResult ProgramOnServer::FollowLink(HWND pageView, void (*click)(HWND), const std::string& path) {
  const int before = server.Hits(path);
  return ClickUntil(pageView, click, [&] { return server.Hits(path) > before; });
}

std::string PageTitleOf(const Trace& trace, const std::string& id) {
  std::string title;
  for (const std::string& line : trace.Events("page_shown"))
    if (TraceField(line, "id") == id) title = TraceField(line, "title");
  return title;
}

::testing::AssertionResult ShowsPage(const Trace& trace, const std::string& id, const std::string& title) {
  if (WaitUntil([&] { return PageTitleOf(trace, id) == title; }, 30000, 50)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the page on show is \"" << PageTitleOf(trace, id) << "\", not \""
                                       << title << "\"";
}

bool CancelPrintDialogs(const Trace& trace, DWORD pid, size_t expected) {
  return WaitUntil([&] {
    bool open = false;
    for (HWND box : TopLevelWindows(pid))
      if (ClassName(box) == L"#32770" && IsWindowVisible(box)) {
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        open = true;
      }
    return !open && trace.Events("print_dialog").size() >= expected;
  }, 15000, 100);
}

}  // namespace harness
