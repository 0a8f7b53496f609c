// Exceptions that escape a handler: shown in an error box captioned with the
// application's title, after which the window stays and the loop goes on.
// The program's own handlers cannot be made to fail from outside, so a small
// program on the same window layer (window_probe) fails on purpose.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

std::wstring ProbeProgram() { return JoinPath(BuildDir(), L"tests\\wine\\window_probe\\window_probe.exe"); }

void ExpectErrorBox(const Process& app, const std::wstring& text) {
  auto box = WaitForMessageBox(app.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, L"window_probe");  // first character kept, the rest lower case
  EXPECT_EQ(box->text, text);
  EXPECT_TRUE(box->hasErrorIcon);
  EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
  PressOk(box->hwnd);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->hwnd); }));
}

TEST(WindowErrors, HandlerExceptionIsShownAndTheLoopGoesOn) {
  LaunchOptions options;
  options.args = L"show";
  auto app = Launch(ProbeProgram(), options);
  ASSERT_TRUE(app);
  // OnShow failed: the box comes, and the window is on screen afterwards.
  ExpectErrorBox(*app, L"Falha ao mostrar");
  HWND form = WaitForTopLevel(app->pid(), L"TProbeForm");
  ASSERT_TRUE(form);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(form) != FALSE; }));
  HWND button = FindDescendant(form, L"TBitBtn");
  ASSERT_TRUE(button);
  for (int round = 0; round < 2; ++round) {  // the second box proves the loop went on
    SCOPED_TRACE(round);
    ASSERT_TRUE(MakeForeground(form));
    ClickCentre(button);
    ExpectErrorBox(*app, L"Falha no clique \u00e9");
  }
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(app->WaitExit(), 0);
}

}  // namespace
