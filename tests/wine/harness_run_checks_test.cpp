// The checks every program run goes through find what they are for: each
// misuse and each loose end of a shutdown in a trace is reported, and so is
// work the program reports done on the wrong thread.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

std::string Line(int pid, const std::string& eventAndDetails) {
  return "10 pid=" + std::to_string(pid) + " tid=1 main=1 " + eventAndDetails;
}

const std::vector<std::string> kCleanRun = {
    Line(7, "initialize ok=1 argv=x"), Line(7, "helper_start type=renderer pid=9 id=1"),
    Line(9, "helper_begin type=renderer argv=x"), Line(7, "shutdown browsers_left=0"),
    Line(7, "refs_balance leaks=0 underflows=0 held=0"), Line(7, "shutdown_done")};

struct RunCase {
  const char* name;
  std::vector<std::string> extra;  // lines added to a clean run
  RunEnd end;
  size_t problems;
};

class RunChecks : public testing::TestWithParam<RunCase> {};

TEST_P(RunChecks, ReportEachProblem) {
  std::vector<std::string> lines = kCleanRun;
  lines.insert(lines.end(), GetParam().extra.begin(), GetParam().extra.end());
  EXPECT_EQ(RunProblems(lines, 7, GetParam().end).size(), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunChecks,
    testing::Values(
        RunCase{"Clean", {}, RunEnd::kShutdown, 0},
        RunCase{"UseAfterRelease", {Line(7, "use_after_release object=cef_browser_t member=get_host")}, RunEnd::kShutdown, 1},
        RunCase{"WrongThread", {Line(7, "wrong_thread object=cef_browser_host_t member=try_close_browser")}, RunEnd::kShutdown, 1},
        RunCase{"UnexpectedCall", {Line(7, "unexpected_call object=cef_browser_t member=reload")}, RunEnd::kShutdown, 1},
        RunCase{"UnfilledMember", {Line(7, "unfilled_member object=cef_client_t offset=40")}, RunEnd::kShutdown, 1},
        RunCase{"MisuseInItsRenderer", {Line(9, "unexpected_call object=cef_frame_t member=get_v8context")}, RunEnd::kShutdown, 1},
        RunCase{"MisuseOfAnotherProcess", {Line(8, "unexpected_call object=cef_frame_t member=get_v8context")}, RunEnd::kShutdown, 0},
        RunCase{"MisuseInAKilledRun", {Line(7, "wrong_thread object=x member=y")}, RunEnd::kKilled, 1},
        RunCase{"BrowserLeft", {Line(7, "shutdown browsers_left=1")}, RunEnd::kShutdown, 1},
        RunCase{"ReferenceLeak", {Line(7, "ref_leak object=cef_browser_t refs=1"), Line(7, "refs_balance leaks=1 underflows=0 held=0")}, RunEnd::kShutdown, 2},
        RunCase{"ShutdownWhereNoneMayBe", {}, RunEnd::kNoShutdown, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunChecks, ARunWithoutShutdownIsReportedUnlessExpected) {
  const std::vector<std::string> failedStart = {Line(7, "execute_process type= ret=-1 argv=x")};
  EXPECT_EQ(RunProblems(failedStart, 7, RunEnd::kShutdown).size(), 1u);
  EXPECT_TRUE(RunProblems(failedStart, 7, RunEnd::kNoShutdown).empty());
  EXPECT_TRUE(RunProblems(failedStart, 7, RunEnd::kKilled).empty());
}

// The program's own report of a call on the wrong thread fails a run; its
// other lines (a refused browser, a failed start) are for the tests that expect them.
TEST(RunChecks, WorkOnTheWrongThreadIsReported) {
  const std::vector<std::string> output = {
      "TChromium.CreateBrowser error : the runtime refused the browser",
      "TChromium.DoClose error : called on the wrong thread, not on the runtime's UI thread",
      "TChromium.Print error : called on the wrong thread, not on the main thread",
  };
  EXPECT_EQ(DebugOutputProblems(output), std::vector<std::string>(output.begin() + 1, output.end()));
}

// Every run's debugger output is read, without a debugger: here a start
// whose runtime cannot start, which says so in one line.
TEST(RunChecks, TheDebuggerOutputOfEveryRunIsRead) {
  LaunchOptions options;
  options.args = L"about:blank";
  options.env = {{L"STANDIN_CEF_INIT_FAIL", L"1"}, {L"STANDIN_CEF_ENGINE", L"text"}};
  options.expectShutdown = false;
  auto app = Launch(Program(), options);
  ASSERT_TRUE(app);
  ASSERT_EQ(app->WaitExit(), 1);
  EXPECT_EQ(DebugOutputOf(app->pid()),
            std::vector<std::string>{"TCefApplication.InitializeLibrary error : cef_initialize failed"});
}

// A runtime that runs "Voltar"'s task on the main thread: the program says so
// on its debugger output, and that line is what fails every other run.
TEST(RunChecks, WorkOnTheWrongThreadIsSeenInARealRun) {
  Trace trace;
  LaunchOptions options;
  options.args = L"about:blank";
  options.env = {trace.Env(), {L"STANDIN_CEF_TASKS_ON_CALLER", L"1"}, {L"STANDIN_CEF_ENGINE", L"text"}};
  options.refBalanceChecked = false;  // the problem is this test's subject
  MainWindow w = StartMainWindow(options);
  ASSERT_TRUE(w.form);
  ASSERT_TRUE(trace.WaitFor("page_shown"));
  ASSERT_TRUE(MakeForeground(w.form));
  ClickCentre(w.voltar);
  ASSERT_TRUE(trace.WaitFor("post_task"));
  EXPECT_EQ(DebugOutputProblems(DebugOutputOf(w.app->pid())),
            std::vector<std::string>{
                "TChromium.GoBack error : called on the wrong thread, not on the runtime's UI thread"});
  CloseAsUser(w.form);
  EXPECT_EQ(w.app->WaitExit(), 0);
}

}  // namespace
