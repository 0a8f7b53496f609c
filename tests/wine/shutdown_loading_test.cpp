// Closing the main window while its page is still loading: the load does not
// hold the end up; the browser is let go of and the runtime shut down once,
// on the main thread, with no browser left.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"

using namespace harness;

namespace {

TEST(ShutdownLoading, ClosingWhileThePageLoadsEndsCleanly) {
  HttpServer server;
  HttpResponse slow{200, "text/html; charset=utf-8", "<title>Lento</title>enfim", {}};
  slow.delayMs = 120000;  // far longer than the end may take
  server.Route("/lento", slow);
  Trace trace;
  auto app = Launch(Program(), StartWith(server.Url("/lento"), {trace.Env()}));
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  ASSERT_TRUE(trace.WaitFor("after_created"));
  ASSERT_TRUE(WaitUntil([&] { return server.Hits("/lento") >= 1; })) << "the load never began";
  HWND view = FindDescendant(form, L"StandinTextView");
  ASSERT_TRUE(view);
  EXPECT_NE(WindowText(view), server.Url("/lento")) << "the page should still be loading";

  const DWORD closed = GetTickCount();
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(app->WaitExit(20000), 0);
  EXPECT_LT(GetTickCount() - closed, 20000u);

  EXPECT_TRUE(trace.Events("page_shown").empty()) << "the page came after all";
  auto shutdowns = trace.Events("shutdown");
  ASSERT_EQ(shutdowns.size(), 1u);
  EXPECT_NE(shutdowns[0].find(" main=1 "), std::string::npos) << shutdowns[0];
  EXPECT_EQ(TraceField(shutdowns[0], "browsers_left"), "0");
  EXPECT_EQ(trace.Events("shutdown_done").size(), 1u);
  EXPECT_EQ(trace.Events("before_close").size(), 1u);
}

}  // namespace
