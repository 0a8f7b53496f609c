// What the user meets when the runtime fails the program (a browser refused, a
// close never reported, a browser process the runtime calls finished), and a
// close that comes through the application's hidden window.
#include <gtest/gtest.h>

#include <atomic>

#include "harness/harness.h"
#include "harness/startup_helpers.h"

using namespace harness;

namespace {

const std::pair<std::wstring, std::wstring> kTextEngine{L"STANDIN_CEF_ENGINE", L"text"};

// The position of the first line of event at or after from (npos: none).
size_t IndexOf(const std::vector<std::string>& lines, const std::string& event, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (TraceEvent(lines[i]) == event) return i;
  return std::string::npos;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// The main window as the user sees it once the runtime has had the browser request.
struct SeenWindow {
  std::atomic<bool> shown{false}, areaEmpty{false}, box{false};
};

// The runtime refuses the browser: the window stays, with an empty browser
// area and no box; it closes as usual, and the debugger output says why.
TEST(FailurePaths, ARefusedBrowserLeavesTheAreaEmptyAndTheDebuggerOutputSaysWhy) {
  Trace trace;
  SeenWindow seen;
  DebugHooks hooks;
  hooks.during = [&](DWORD pid) {
    HWND form = WaitForTopLevel(pid, L"TForm1");
    if (!form || !trace.WaitFor("create_browser")) return;
    HWND area = FindDescendant(form, L"TCEFWindowParent");
    // The browser is asked for while the window is being shown.
    seen.shown = WaitUntil([&] { return IsWindowVisible(form) != FALSE; });
    seen.areaEmpty = area && !GetWindow(area, GW_CHILD);
    seen.box = FindTopLevel(pid, L"#32770") != nullptr;
    CloseAsUser(form);
  };
  DebuggedRun run = RunUnderDebugger(Program(),
                                     {.args = L"about:blank",
                                      .env = {trace.Env(), kTextEngine, {L"STANDIN_CEF_REFUSE_CREATE", L"1"}},
                                      .expectedErrors = {"TChromium.CreateBrowser error : the runtime refused"}},
                                     hooks);
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.areaEmpty);
  EXPECT_FALSE(seen.box || run.showedBox);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.debugOutput,
            std::vector<std::string>{"TChromium.CreateBrowser error : the runtime refused the browser"});
  const auto lines = trace.Lines();
  const size_t create = IndexOf(lines, "create_browser"), shutdown = IndexOf(lines, "shutdown");
  ASSERT_NE(create, std::string::npos) << Joined(lines);
  EXPECT_EQ(TraceField(lines[create], "ret"), "0");
  EXPECT_EQ(IndexOf(lines, "create_browser", create + 1), std::string::npos) << "asked once, never again";
  EXPECT_EQ(IndexOf(lines, "after_created"), std::string::npos);
  ASSERT_NE(shutdown, std::string::npos) << Joined(lines);
  EXPECT_GT(shutdown, create);
  DWORD pid = static_cast<DWORD>(std::stoul(TraceField(lines[create], "pid")));
  EXPECT_EQ(RunProblems(lines, pid, RunEnd::kShutdown), std::vector<std::string>{});
}

// The runtime destroys the browser but never reports on_before_close: the
// close waits out its bound, says so, and then shuts the runtime down.
TEST(FailurePaths, ACloseNeverReportedEndsAfterItsBoundWithTheRuntimeShutDown) {
  Trace trace;
  const std::string boundLine = "TCefApplication.Free error : 1 browser(s) not closed in time";
  std::atomic<bool> closed{false}, shutDownBeforeTheLine{false}, browserGoneBeforeTheLine{false};
  DebugHooks hooks;
  hooks.during = [&](DWORD pid) {
    HWND form = WaitForTopLevel(pid, L"TForm1");
    if (!form || !trace.WaitFor("page_shown")) return;
    CloseAsUser(form);
    closed = true;
  };
  hooks.onOutput = [&](const std::string& line) {
    if (line != boundLine) return;  // the program waits here: the trace is as it was then
    shutDownBeforeTheLine = !trace.Events("shutdown").empty();
    browserGoneBeforeTheLine = !trace.Events("browser_destroyed").empty();
  };
  DebuggedRun run = RunUnderDebugger(Program(),
                                     {.args = L"about:blank",
                                      .env = {trace.Env(), kTextEngine, {L"STANDIN_CEF_NO_BEFORE_CLOSE", L"1"}},
                                      .expectedErrors = {boundLine}},
                                     hooks);
  ASSERT_TRUE(closed);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.showedBox);
  EXPECT_EQ(run.debugOutput, std::vector<std::string>{boundLine});
  EXPECT_TRUE(browserGoneBeforeTheLine);
  EXPECT_FALSE(shutDownBeforeTheLine) << "the runtime was shut down before the bound ran out";
  const auto lines = trace.Lines();
  const size_t close = IndexOf(lines, "close_browser"), gone = IndexOf(lines, "before_close"),
               shutdown = IndexOf(lines, "shutdown");
  ASSERT_NE(close, std::string::npos) << Joined(lines);
  ASSERT_NE(gone, std::string::npos) << Joined(lines);
  ASSERT_NE(shutdown, std::string::npos) << Joined(lines);
  EXPECT_EQ(TraceField(lines[gone], "withheld"), "1");
  EXPECT_LT(close, gone);
  EXPECT_LT(gone, shutdown);
  DWORD pid = static_cast<DWORD>(std::stoul(TraceField(lines[close], "pid")));
  EXPECT_EQ(RunProblems(lines, pid, RunEnd::kShutdown), std::vector<std::string>{});
}

// cef_execute_process answers 0 or more in the browser process: the runtime
// says the process has done its work. The program starts nothing more: no
// window, no box, no cef_initialize; exit code 1 and one debugger line.
TEST(FailurePaths, ABrowserProcessTheRuntimeCallsFinishedEndsWithoutAWindow) {
  for (const char* result : {"0", "7"}) {
    SCOPED_TRACE(std::string("cef_execute_process answers ") + result);
    Trace trace;
    std::atomic<bool> window{false};  // the main window, seen at any time
    DebugHooks hooks;
    hooks.during = [&](DWORD pid) {
      HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
      WaitUntil([&] {
        if (FindTopLevel(pid, L"TForm1")) window = true;
        return !process || WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
      }, 20000, 5);
      if (process) CloseHandle(process);
    };
    DebuggedRun run = RunUnderDebugger(
        Program(),
        {.args = L"about:blank",
         .env = {trace.Env(), kTextEngine, {L"STANDIN_CEF_EXECUTE_RESULT", Wide(result)}},
         .expectShutdown = false,
         .expectedErrors = {"TCefApplication.ExecuteProcess error : the runtime ended the browser process"}},
        hooks);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.showedBox);
    EXPECT_FALSE(window);
    EXPECT_EQ(run.debugOutput, std::vector<std::string>{
                                   std::string("TCefApplication.ExecuteProcess error : the runtime ended the "
                                               "browser process with ") + result});
    const auto lines = trace.Lines();
    const size_t execute = IndexOf(lines, "execute_process");
    ASSERT_NE(execute, std::string::npos) << Joined(lines);
    EXPECT_EQ(TraceField(lines[execute], "ret"), result);
    EXPECT_EQ(IndexOf(lines, "initialize"), std::string::npos) << Joined(lines);
    DWORD pid = static_cast<DWORD>(std::stoul(TraceField(lines[execute], "pid")));
    EXPECT_EQ(RunProblems(lines, pid, RunEnd::kNoShutdown), std::vector<std::string>{});
  }
}

// WM_CLOSE sent to the application's hidden window ends the program as the
// close box does: the browser closed, then the runtime shut down, code 0.
TEST(FailurePaths, WmCloseToTheApplicationWindowEndsLikeAClose) {
  Trace trace;
  auto app = Launch(Program(), StartWith(L"about:blank", {trace.Env()}));
  ASSERT_TRUE(app);
  ASSERT_TRUE(WaitForTopLevel(app->pid(), L"TForm1"));
  ASSERT_TRUE(trace.WaitFor("page_shown"));
  HWND hidden = FindTopLevel(app->pid(), L"TApplication");
  ASSERT_TRUE(hidden);
  ASSERT_TRUE(PostMessageW(hidden, WM_CLOSE, 0, 0));
  EXPECT_EQ(app->WaitExit(), 0);  // the harness checks the shutdown and the balance
  const auto lines = trace.Lines();
  const size_t close = IndexOf(lines, "close_browser"), gone = IndexOf(lines, "before_close"),
               shutdown = IndexOf(lines, "shutdown");
  ASSERT_NE(close, std::string::npos) << Joined(lines);
  ASSERT_NE(gone, std::string::npos) << Joined(lines);
  ASSERT_NE(shutdown, std::string::npos) << Joined(lines);
  EXPECT_LT(close, gone);
  EXPECT_LT(gone, shutdown);
}

// The start page answers 401: the program turned the runtime's login prompt
// off and declines the request, so the server's page is shown, with no prompt.
TEST(FailurePaths, AStartPageThatAsksForCredentialsShowsTheServersPage) {
  HttpServer server;
  server.Route("/mirel_rel/", {401, "text/html; charset=utf-8", "<title>Acesso negado</title>Sem acesso.",
                               {"WWW-Authenticate: Basic realm=\"Relatorios\""}});
  Trace trace;
  auto app = Launch(Program(), StartWith(server.Url("/mirel_rel/"), {trace.Env()}));
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  ASSERT_TRUE(trace.WaitFor("page_shown"));
  const auto auth = trace.Events("auth");
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(TraceField(auth[0], "ret"), "0");
  EXPECT_EQ(TraceField(auth[0], "prompt"), "0");
  EXPECT_EQ(FindTopLevel(app->pid(), L"#32770"), nullptr);
  EXPECT_EQ(TraceField(trace.Events("page_shown")[0], "title"), "Acesso negado");
  HWND view = FindDescendant(form, L"StandinTextView");
  ASSERT_TRUE(view);
  EXPECT_EQ(WindowText(GetDlgItem(view, 2)), L"Acesso negado");
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
}

}  // namespace
