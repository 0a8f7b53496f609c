// Focus, keys and clicks on the button bar, with real input: the stand-in's
// trace shows each back request (can_go_back) and print request (print).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "harness/harness.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

// The program on a page of its own, in front, with the browser created.
struct Fixture {
  Trace trace;
  MainWindow w;
  Fixture() {
    w = StartMainWindow({.args = L"about:blank", .env = {trace.Env(), {L"STANDIN_CEF_ENGINE", L"text"}}});
    if (!w.form) return;
    EXPECT_TRUE(trace.WaitFor("after_created"));
    EXPECT_TRUE(MakeForeground(w.form));
  }
  // Each run ends as the user ends it.
  ~Fixture() {
    if (!w.form) return;
    CloseAsUser(w.form);
    EXPECT_EQ(w.app->WaitExit(), 0);
  }
  size_t Backs() const { return trace.Events("can_go_back").size(); }
  size_t Prints() const { return trace.Events("print").size(); }
  bool FocusOn(HWND button) const {
    return WaitUntil([&] { return FocusOf(w.form) == button; }, 5000);
  }
  void CancelPrintDialogs(size_t expected) { EXPECT_TRUE(harness::CancelPrintDialogs(trace, w.app->pid(), expected)); }
};

TEST(WindowKeys, FocusStartsOnImprimirAndMovesWithinTheBar) {
  Fixture f;
  ASSERT_TRUE(f.w.form);
  HWND voltar = f.w.voltar, imprimir = f.w.imprimir;
  ASSERT_TRUE(f.FocusOn(imprimir)) << "first focus";
  struct Step {
    const char* keys;
    WORD vk;
    bool shift;
    HWND expected;
  };
  const Step steps[] = {
      {"Tab", VK_TAB, false, voltar},         {"Tab wraps", VK_TAB, false, imprimir},
      {"Shift+Tab wraps", VK_TAB, true, voltar}, {"Shift+Tab", VK_TAB, true, imprimir},
      {"Right", VK_RIGHT, false, voltar},     {"Right wraps", VK_RIGHT, false, imprimir},
      {"Left", VK_LEFT, false, voltar},       {"Down", VK_DOWN, false, imprimir},
      {"Up", VK_UP, false, voltar},
  };
  for (const Step& s : steps) {
    PressKey(s.vk, s.shift);
    EXPECT_TRUE(f.FocusOn(s.expected)) << s.keys;
  }
}

// Escape and modified Enter press nothing; Enter and Space press the focused
// button only. Each negative key is followed by a positive one, whose request
// shows that the earlier keys were handled and made none.
TEST(WindowKeys, EnterAndSpacePressOnlyTheFocusedButton) {
  Fixture f;
  ASSERT_TRUE(f.w.form);
  ASSERT_TRUE(f.FocusOn(f.w.imprimir));
  PressKey(VK_TAB);
  ASSERT_TRUE(f.FocusOn(f.w.voltar));

  PressKey(VK_ESCAPE);
  PressKey(VK_RETURN, /*shift=*/true);
  PressKey(VK_RETURN, false, /*ctrl=*/true);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return f.Backs() >= 1; }));
  PressKey(VK_SPACE);
  ASSERT_TRUE(WaitUntil([&] { return f.Backs() >= 2; }));
  PressKey(VK_ESCAPE);
  PressKey(VK_TAB);
  ASSERT_TRUE(f.FocusOn(f.w.imprimir));
  EXPECT_EQ(f.Backs(), 2u);
  EXPECT_EQ(f.Prints(), 0u);

  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return f.Prints() >= 1; }));
  f.CancelPrintDialogs(1);
  EXPECT_EQ(f.Backs(), 2u);
  EXPECT_EQ(f.Prints(), 1u);
}

// A click makes one request; a double-click two.
TEST(WindowKeys, ClicksAndDoubleClicks) {
  Fixture f;
  ASSERT_TRUE(f.w.form);
  ClickCentre(f.w.voltar);
  ASSERT_TRUE(WaitUntil([&] { return f.Backs() >= 1; }));
  ClickCentre(f.w.voltar, 2);
  ASSERT_TRUE(WaitUntil([&] { return f.Backs() >= 3; }));
  ClickCentre(f.w.imprimir, 2);
  ASSERT_TRUE(WaitUntil([&] { return f.Prints() >= 2; }));
  f.CancelPrintDialogs(1);
  EXPECT_EQ(f.Backs(), 3u);
  EXPECT_EQ(f.Prints(), 2u);
  // Both buttons stay enabled whatever the browser can do.
  EXPECT_TRUE(IsWindowEnabled(f.w.voltar));
  EXPECT_TRUE(IsWindowEnabled(f.w.imprimir));
}

// A window of this test program, in front of the program's while it lives.
class OtherWindow {
 public:
  OtherWindow()
      : hwnd_(CreateWindowExW(0, L"STATIC", L"Outra janela", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300,
                              300, 300, 200, nullptr, nullptr, nullptr, nullptr)) {}
  ~OtherWindow() { DestroyWindow(hwnd_); }
  // Takes the activation from the program, serving this thread's messages.
  bool Activate() const {
    return WaitUntil([&] {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      if (GetForegroundWindow() == hwnd_) return true;
      SetForegroundWindow(hwnd_);
      return false;
    }, 5000, 50);
  }

 private:
  HWND hwnd_;
};

// Switching to another window and back gives the focus back to where it was:
// a button, or the page (whose window is the runtime's thread's). "Imprimir"
// gets it only on the first activation.
TEST(WindowKeys, ActivatedAgainTheFocusGoesBackWhereItWas) {
  struct Case {
    const char* name;
    std::function<HWND(Fixture&)> moveFocus;  // returns the window that then holds it
  } cases[] = {
      {"Imprimir, never moved", [](Fixture& f) { return f.w.imprimir; }},
      {"Voltar, by Tab", [](Fixture& f) { PressKey(VK_TAB); return f.w.voltar; }},
      {"Voltar, clicked",
       [](Fixture& f) {
         ClickCentre(f.w.voltar);
         EXPECT_TRUE(WaitUntil([&] { return f.Backs() == 1; }));
         return f.w.voltar;
       }},
      {"the page, clicked",
       [](Fixture& f) {
         HWND page = FindDescendant(f.w.area, L"StandinTextView");
         ClickCentre(page);
         return page;
       }},
  };
  OtherWindow other;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    ASSERT_TRUE(f.w.form);
    ASSERT_TRUE(f.FocusOn(f.w.imprimir));
    HWND holder = c.moveFocus(f);
    ASSERT_TRUE(holder);
    // FocusOf(window): the focus among the windows of that window's thread.
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(holder) == holder; }, 5000)) << "before the switch";
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      ASSERT_TRUE(other.Activate());
      ASSERT_TRUE(MakeForeground(f.w.form));
      EXPECT_TRUE(WaitUntil([&] { return FocusOf(holder) == holder; }, 5000));
      if (holder != f.w.imprimir) EXPECT_NE(FocusOf(f.w.form), f.w.imprimir);
    }
    if (holder != f.w.voltar && holder != f.w.imprimir) continue;
    // Enter presses the button that got the focus back.
    const size_t backs = f.Backs();
    PressKey(VK_RETURN);
    if (holder == f.w.voltar) {
      EXPECT_TRUE(WaitUntil([&] { return f.Backs() == backs + 1; }));
      EXPECT_EQ(f.Prints(), 0u);
    } else {
      EXPECT_TRUE(WaitUntil([&] { return f.Prints() == 1; }));
      f.CancelPrintDialogs(1);
      EXPECT_EQ(f.Backs(), backs);
    }
  }
}

// A held Enter on "Imprimir" (its key-downs repeat until it is released) asks
// for one print, and the print dialog it opens is the only one. While the
// dialog is open the window is disabled: a key-down that reaches it then
// presses nothing either.
TEST(WindowKeys, HeldEnterPrintsOnceAndADisabledWindowTakesNoKeys) {
  Fixture f;
  ASSERT_TRUE(f.w.form);
  ASSERT_TRUE(f.FocusOn(f.w.imprimir));
  std::vector<INPUT> held;
  for (int i = 0; i < 30; ++i) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_RETURN;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = i + 1 < 30 ? 0 : KEYEVENTF_KEYUP;
    held.push_back(in);
  }
  SendInput(static_cast<UINT>(held.size()), held.data(), sizeof(INPUT));
  ASSERT_TRUE(WaitUntil([&] { return f.Prints() >= 1; }));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(f.w.form); })) << "no print dialog";
  // A fresh key-down queued to the button while the dialog is open.
  PostMessageW(f.w.imprimir, WM_KEYDOWN, VK_RETURN, 1);
  f.CancelPrintDialogs(1);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(f.w.form) != FALSE; }));
  // Posted messages are handled in order: once a Tab posted now, with the
  // window enabled again, has moved the focus, the Enter before it has been
  // handled (and so has every typed key, which came before both).
  ASSERT_TRUE(MakeForeground(f.w.form));
  PostMessageW(f.w.imprimir, WM_KEYDOWN, VK_TAB, 1);
  ASSERT_TRUE(f.FocusOn(f.w.voltar));
  EXPECT_EQ(f.Prints(), 1u);
  EXPECT_EQ(f.trace.Events("print_dialog").size(), 1u);
  EXPECT_TRUE(f.trace.Events("print_busy").empty());
}

}  // namespace
