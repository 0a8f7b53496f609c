// Focus, keys and clicks on the button bar, with real input: the stand-in's
// trace shows each back request (can_go_back) and print request (print).
#include <gtest/gtest.h>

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
  size_t Backs() const { return trace.Events("can_go_back").size(); }
  size_t Prints() const { return trace.Events("print").size(); }
  bool FocusOn(HWND button) const {
    return WaitUntil([&] { return FocusOf(w.form) == button; }, 5000);
  }
  // Cancels every print dialog the runtime opened.
  void CancelPrintDialogs(size_t expected) {
    size_t cancelled = 0;
    WaitUntil([&] {
      for (HWND box : TopLevelWindows(w.app->pid()))
        if (ClassName(box) == L"#32770" && IsWindowVisible(box)) {
          PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
          ++cancelled;
          Sleep(100);
          return false;
        }
      return cancelled >= expected;
    }, 15000, 100);
  }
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

}  // namespace
