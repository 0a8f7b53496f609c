// The window shown a second time, and the end of the user's session.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

const std::pair<std::wstring, std::wstring> kTextEngine{L"STANDIN_CEF_ENGINE", L"text"};

// Hidden and shown again, the window runs its show handler again, which asks
// for no second browser.
TEST(WindowLifecycle, SecondShowCreatesNoSecondBrowser) {
  Trace trace;
  MainWindow w = StartMainWindow({.args = L"about:blank", .env = {trace.Env(), kTextEngine}});
  ASSERT_TRUE(w.form);
  ASSERT_TRUE(trace.WaitFor("after_created"));
  HWND browser = GetWindow(w.area, GW_CHILD);
  ASSERT_TRUE(browser);

  ShowWindow(w.form, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(w.form));
  ShowWindow(w.form, SW_SHOW);  // handled by the program's thread before it returns
  DWORD_PTR ignored;
  EXPECT_TRUE(SendMessageTimeoutW(w.form, WM_NULL, 0, 0, SMTO_BLOCK, Scaled(15000), &ignored))
      << "the program's thread took no message";
  EXPECT_TRUE(IsWindowVisible(w.form));
  EXPECT_EQ(trace.Events("create_browser").size(), 1u);
  EXPECT_EQ(trace.Events("after_created").size(), 1u);
  EXPECT_EQ(GetWindow(w.area, GW_CHILD), browser);
  CloseAsUser(w.form);
  EXPECT_EQ(w.app->WaitExit(), 0);
}

// The show handler really runs at every show, not only the first: the window
// layer's probe fails in its show handler, so each show brings its own box.
TEST(WindowLifecycle, EveryShowRunsTheShowHandler) {
  auto probe = Launch(JoinPath(BuildDir(), L"tests\\wine\\window_probe\\window_probe.exe"),
                      {.args = L"show", .expectTrace = false});  // the probe has no runtime
  ASSERT_TRUE(probe);
  auto box = WaitForMessageBox(probe->pid());
  ASSERT_TRUE(box) << "no box at the first show";
  EXPECT_EQ(box->text, L"Falha ao mostrar");
  PressOk(box->hwnd);
  HWND form = WaitForTopLevel(probe->pid(), L"TProbeForm");
  ASSERT_TRUE(form);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box->hwnd) && IsWindowVisible(form); }));
  // Asynchronous: the handler's box holds the program's thread.
  ShowWindowAsync(form, SW_HIDE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(form); }));
  EXPECT_EQ(FindTopLevel(probe->pid(), L"#32770"), nullptr) << "hiding runs no show handler";
  ShowWindowAsync(form, SW_SHOW);
  auto second = WaitForMessageBox(probe->pid());
  ASSERT_TRUE(second) << "no box at the second show";
  EXPECT_EQ(second->text, L"Falha ao mostrar");
  PressOk(second->hwnd);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(form) != FALSE; }));
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(probe->WaitExit(), 0);
}

// Started from a shortcut set to run minimised: the window opens minimised,
// not activated, and the browser is asked for all the same.
TEST(WindowLifecycle, MinimisedStart) {
  Trace trace;
  auto app = Launch(Program(), {.args = L"about:blank", .env = {trace.Env(), kTextEngine},
                                .showCmd = SW_SHOWMINNOACTIVE});
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  ASSERT_TRUE(trace.WaitFor("after_created"));
  EXPECT_TRUE(IsIconic(form));
  EXPECT_TRUE(IsWindowVisible(form));
  ShowWindow(form, SW_RESTORE);
  HWND area = FindDescendant(form, L"TCEFWindowParent");
  ASSERT_TRUE(area);
  RECT client = ClientRectOf(form), areaRect = RectInParent(area);
  EXPECT_EQ(client.right, 806);
  EXPECT_EQ(client.bottom, 457);
  EXPECT_EQ(areaRect.bottom - areaRect.top, 400);
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
}

// The program never objects to the end of the session, and when it really
// ends, ends as a close does, before the message returns: the browser closed,
// the runtime shut down. With either page engine of the stand-in runtime
// (Chromium's once kept the end waiting).
class WindowLogOff : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(WindowLogOff, EndsTheProcessAsACloseDoes) {
  const std::wstring engine = GetParam();
  if (!RequireEngine(engine)) return;
  Trace trace;
  MainWindow w = StartMainWindow({.args = L"about:blank",
                                  .env = {trace.Env(), {L"STANDIN_CEF_ENGINE", engine}}});
  ASSERT_TRUE(w.form);
  ASSERT_TRUE(trace.WaitFor("after_created", 1, 30000));  // Chromium starts slowly on a busy machine
  HWND hidden = FindTopLevel(w.app->pid(), L"TApplication");
  ASSERT_TRUE(hidden);
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(hidden, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, Scaled(15000), &answer));
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  EXPECT_TRUE(w.app->Running()) << "asking alone ends nothing";
  SendMessageTimeoutW(hidden, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, Scaled(30000), &answer);
  EXPECT_EQ(w.app->WaitExit(), 0);
  ASSERT_EQ(trace.Events("shutdown").size(), 1u);
  EXPECT_EQ(TraceField(trace.Events("shutdown")[0], "browsers_left"), "0");
  EXPECT_EQ(trace.Events("before_close").size(), 1u);
  DWORD pid = w.app->pid();
  EXPECT_TRUE(WaitUntil([&] { return ChromiumProcessesOf(pid) == 0; }, 20000)) << "Chromium outlived the program";
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowLogOff, ::testing::Values(L"text", L"chromium"),
                         [](const auto& info) { return Utf8(info.param); });

}  // namespace
