// The browser inside the window: one creation request with the area's window,
// size and styles, for the chosen address, also when the runtime reports ready
// only after the window is shown; and sized to the area once it exists.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"

using namespace harness;

namespace {

std::string HexOf(HWND hwnd) {
  char text[32];
  snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
  return text;
}

std::string BoundsOf(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Whether the runtime is ready before the window is shown or only after it,
// exactly one browser is asked for, for the address given, and only once the
// runtime has reported ready.
class StartupBrowserReady : public ::testing::TestWithParam<bool> {};

TEST_P(StartupBrowserReady, OneBrowserForTheAddressOnceTheRuntimeIsReady) {
  const bool late = GetParam();
  HttpServer server;
  server.Page("/relatorio", "<html><head><title>Relatorio</title></head><body>ok</body></html>");
  Trace trace;
  Hold ready(kHoldReady);
  EnvVars env{trace.Env()};
  if (late) env.push_back(ready.Env());
  auto app = Launch(Program(), StartWith(server.Url("/relatorio"), env));
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  HWND area = nullptr;  // the form's controls come just after the form itself
  ASSERT_TRUE(WaitUntil([&] { return (area = FindDescendant(form, L"TCEFWindowParent")) != nullptr; }));
  if (late) {
    ASSERT_TRUE(trace.WaitFor("ready_held"));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form) != FALSE; })) << "the window waits for the runtime";
    EXPECT_TRUE(trace.Events("create_browser").empty()) << "asked for a browser before the runtime was ready";
    ready.Release();
  }
  ASSERT_TRUE(trace.WaitFor("after_created"));
  EXPECT_TRUE(WaitUntil([&] { return server.Hits("/relatorio") >= 1; }));
  const RECT areaClient = ClientRectOf(area);

  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
  const auto lines = trace.Lines();
  EXPECT_LT(IndexOfEvent(lines, "context_ready"), IndexOfEvent(lines, "create_browser"));
  auto requests = trace.Events("create_browser");
  ASSERT_EQ(requests.size(), 1u);
  const std::string& r = requests[0];
  EXPECT_EQ(TraceField(r, "ret"), "1");
  EXPECT_EQ(TraceField(r, "url"), Utf8(server.Url("/relatorio")));
  EXPECT_EQ(TraceField(r, "parent"), HexOf(area));
  EXPECT_EQ(TraceField(r, "bounds"), BoundsOf(areaClient));
  EXPECT_EQ(TraceField(r, "style"), "56010000");  // child, visible, clip children and siblings, tab stop
  EXPECT_EQ(TraceField(r, "name"), "");
  EXPECT_EQ(trace.Events("after_created").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(StartupBrowser, StartupBrowserReady, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ReadyAfterTheWindowIsShown" : "ReadyAtOnce");
                         });

// The window grows to maximised after the request was made; once the runtime
// reports the browser, it is sized to the whole area all the same. The runtime
// is held from creating the browser window until the window has grown.
TEST(StartupBrowser, MaximisedStartGivesTheBrowserTheWholeArea) {
  Trace trace;
  Hold create(kHoldCreate);
  LaunchOptions maximised = StartWith(L"about:blank", {trace.Env(), create.Env()});
  maximised.showCmd = SW_SHOWMAXIMIZED;
  auto app = Launch(Program(), maximised);
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  HWND area = nullptr;  // the form's controls come just after the form itself
  ASSERT_TRUE(WaitUntil([&] { return (area = FindDescendant(form, L"TCEFWindowParent")) != nullptr; }));
  ASSERT_TRUE(trace.WaitFor("create_held"));
  ASSERT_TRUE(WaitUntil([&] { return IsZoomed(form) != FALSE; }));
  EXPECT_TRUE(trace.Events("after_created").empty());
  create.Release();
  ASSERT_TRUE(trace.WaitFor("after_created"));
  EXPECT_TRUE(WaitUntil([&] {
    HWND browser = GetWindow(area, GW_CHILD);
    return browser && SameRect(RectInParent(browser), ClientRectOf(area));
  })) << "browser " << BoundsOf(RectInParent(GetWindow(area, GW_CHILD))) << " area "
      << BoundsOf(ClientRectOf(area));
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
}

}  // namespace
