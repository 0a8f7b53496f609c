// The checks every program run goes through find what they are for: each
// misuse and each loose end of a shutdown in a trace, a run without a trace,
// an engine other than the one asked for, an error line of the program, a
// run the harness had to kill; and only what a test expects passes.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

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

std::vector<std::string> CleanRunWith(const std::vector<std::string>& extra) {
  std::vector<std::string> lines = kCleanRun;
  lines.insert(lines.end(), extra.begin(), extra.end());
  return lines;
}

std::vector<std::string> CleanRunWithout(const std::string& event) {
  std::vector<std::string> lines;
  for (const std::string& line : kCleanRun)
    if (TraceEvent(line) != event) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += "\n  " + problem;
  return text;
}

// A run of process 7: its trace, how it ended, its debugger output and what
// its launch declared; the problems the check must find, and a part of them.
struct RunCase {
  const char* name;
  std::vector<std::string> trace;
  RunEnd end;
  size_t problems;
  std::string says = "";
  std::vector<std::string> output = {};
  LaunchOptions options = {};
};

LaunchOptions Expecting(std::vector<std::string> problems, std::vector<std::string> errors = {}) {
  return {.expectedProblems = std::move(problems), .expectedErrors = std::move(errors)};
}

const LaunchOptions kAskedForChromium{.env = {{L"STANDIN_CEF_ENGINE", L"chromium"}}};
const LaunchOptions kNoRuntime{.expectTrace = false};
const std::string kErrorLine = "TChromium.Reload error : the page is gone";

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class RunChecks : public testing::TestWithParam<RunCase> {};

TEST_P(RunChecks, ReportEachProblem) {
  const RunCase& c = GetParam();
  const auto problems = RunProblems(RunRecord{7, c.end, c.trace, c.output}, c.options);
  EXPECT_EQ(problems.size(), c.problems) << Joined(problems);
  if (!c.says.empty()) {
    EXPECT_NE(Joined(problems).find(c.says), std::string::npos) << Joined(problems);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunChecks,
    testing::Values(
        RunCase{"Clean", kCleanRun, RunEnd::kShutdown, 0},
        RunCase{"UseAfterRelease", CleanRunWith({Line(7, "use_after_release object=cef_browser_t member=get_host")}), RunEnd::kShutdown, 1, "use_after_release"},
        RunCase{"WrongThread", CleanRunWith({Line(7, "wrong_thread object=cef_browser_host_t member=try_close_browser")}), RunEnd::kShutdown, 1, "wrong_thread"},
        RunCase{"UnexpectedCall", CleanRunWith({Line(7, "unexpected_call object=cef_browser_t member=reload")}), RunEnd::kShutdown, 1, "unexpected_call"},
        RunCase{"UnfilledMember", CleanRunWith({Line(7, "unfilled_member object=cef_client_t offset=40")}), RunEnd::kShutdown, 1, "unfilled_member"},
        RunCase{"Misuse", CleanRunWith({Line(7, "misuse what=close_inside_do_close")}), RunEnd::kShutdown, 1, "close_inside_do_close"},
        RunCase{"MisuseInItsRenderer", CleanRunWith({Line(9, "unexpected_call object=cef_frame_t member=get_v8context")}), RunEnd::kShutdown, 1, "get_v8context"},
        RunCase{"MisuseOfAnotherProcess", CleanRunWith({Line(8, "unexpected_call object=cef_frame_t member=get_v8context")}), RunEnd::kShutdown, 0},
        RunCase{"MisuseInAKilledRun", {Line(7, "wrong_thread object=x member=y")}, RunEnd::kKilled, 1, "wrong_thread"},
        RunCase{"BrowserLeft", CleanRunWith({Line(7, "shutdown browsers_left=1")}), RunEnd::kShutdown, 1, "browsers were left"},
        RunCase{"ReferenceLeak", CleanRunWith({Line(7, "ref_leak object=cef_browser_t refs=1"), Line(7, "refs_balance leaks=1 underflows=0 held=0")}), RunEnd::kShutdown, 2, "ref_leak"},
        RunCase{"ReferenceUnderflow", CleanRunWith({Line(7, "ref_underflow object=cef_browser_t"), Line(7, "refs_balance leaks=0 underflows=1 held=0")}), RunEnd::kShutdown, 2, "ref_underflow"},
        RunCase{"ReferenceTheProgramHolds", CleanRunWith({Line(7, "program_ref_held object=cef_client_t refs=1"), Line(7, "refs_balance leaks=0 underflows=0 held=1")}), RunEnd::kShutdown, 2, "program_ref_held"},
        RunCase{"AClientTheProgramKeptToItsEnd", CleanRunWith({Line(7, "program_object_kept object=cef_client_t")}), RunEnd::kShutdown, 1, "program_object_kept"},
        RunCase{"NoBalance", CleanRunWithout("refs_balance"), RunEnd::kShutdown, 1, "no reference balance"},
        RunCase{"ShutdownWhereNoneMayBe", kCleanRun, RunEnd::kNoShutdown, 1, "must not reach it"},
        RunCase{"LeftRunningForTheHarnessToKill", kCleanRun, RunEnd::kLeftRunning, 1, "the harness killed it"},
        RunCase{"EmptyTrace", {}, RunEnd::kShutdown, 1, "no trace"},
        RunCase{"OnlyAnotherProcessTraced", {Line(8, "initialize ok=1 argv=x")}, RunEnd::kShutdown, 1, "no trace"},
        RunCase{"NoRuntimeNoTrace", {}, RunEnd::kNoShutdown, 0, "", {}, kNoRuntime},
        RunCase{"NoRuntimeButATrace", kCleanRun, RunEnd::kNoShutdown, 1, "must not load the runtime", {}, kNoRuntime},
        RunCase{"EngineAskedFor", CleanRunWith({Line(7, "engine name=chromium")}), RunEnd::kShutdown, 0, "", {}, kAskedForChromium},
        RunCase{"EngineFellBack", CleanRunWith({Line(7, "engine name=text fallback=1")}), RunEnd::kShutdown, 1, "asked for the chromium engine", {}, kAskedForChromium},
        RunCase{"ErrorLine", kCleanRun, RunEnd::kShutdown, 1, kErrorLine, {kErrorLine}},
        RunCase{"ErrorLineOfAKilledRun", {Line(7, "initialize ok=1 argv=x")}, RunEnd::kKilled, 1, kErrorLine, {kErrorLine}},
        RunCase{"OtherDebuggerOutput", kCleanRun, RunEnd::kShutdown, 0, "", {"Unsupported Windows version !", "a note : x"}},
        RunCase{"ErrorLineExpected", kCleanRun, RunEnd::kShutdown, 0, "", {kErrorLine}, Expecting({}, {"TChromium.Reload error"})},
        RunCase{"ExpectedErrorLineMissing", kCleanRun, RunEnd::kShutdown, 1, "did not come", {}, Expecting({}, {"TChromium.Reload error"})},
        RunCase{"MisuseExpected", CleanRunWith({Line(7, "unexpected_call object=cef_browser_t member=reload")}), RunEnd::kShutdown, 0, "", {}, Expecting({"member=reload"})},
        RunCase{"ExpectedMisuseMissing", kCleanRun, RunEnd::kShutdown, 1, "did not come", {}, Expecting({"unexpected_call"})},
        RunCase{"OnlyTheExpectedMisusePasses", CleanRunWith({Line(7, "unexpected_call object=cef_browser_t member=reload"), Line(7, "wrong_thread object=x member=y")}), RunEnd::kShutdown, 1, "wrong_thread", {}, Expecting({"unexpected_call"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunChecks, ARunWithoutShutdownIsReportedUnlessExpected) {
  const std::vector<std::string> failedStart = {Line(7, "execute_process type= ret=-1 argv=x")};
  EXPECT_EQ(RunProblems(failedStart, 7, RunEnd::kShutdown).size(), 1u);
  EXPECT_TRUE(RunProblems(failedStart, 7, RunEnd::kNoShutdown).empty());
  EXPECT_TRUE(RunProblems(failedStart, 7, RunEnd::kKilled).empty());
}

// An error line is "<operation> error : <message>", the operation one word,
// as the program writes it; its other lines (the text of a start-up box) are not.
TEST(RunChecks, ErrorLinesAreTheProgramsCaughtErrors) {
  const std::vector<std::string> output = {
      "TChromium.CreateBrowser error : the runtime refused the browser",
      "Error loading libcef.dll\r\n\r\nError code : 0x0000007E",
      "TChromium.Print error : called on the wrong thread, not on the main thread",
      "Unsupported CEF version !",
  };
  EXPECT_EQ(ErrorLines(output), (std::vector<std::string>{output[0], output[2]}));
}

// Real runs whose fault is planted with a hook of the stand-in or left by
// the test: the end-of-run check fails each, with the words in says.
struct RealRunCase {
  const char* name;
  LaunchOptions options;
  bool closed;  // ended with the close box once its trace has until; else left running
  std::string says;
  std::string until = "page_shown";
};

void PrintTo(const RealRunCase& c, std::ostream* out) { *out << c.name; }

class RealRunChecks : public testing::TestWithParam<RealRunCase> {};

TEST_P(RealRunChecks, FailTheTest) {
  const RealRunCase& c = GetParam();
  for (const auto& [name, value] : c.options.env)
    if (name == L"STANDIN_CEF_ENGINE" && !RequireEngine(value)) return;
  Trace trace;
  LaunchOptions options = c.options;
  options.env.push_back(trace.Env());
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter fake(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                   &failures);
    MainWindow w = StartMainWindow(options);
    if (w.form && trace.WaitFor(c.until, 1, 30000) && c.closed) {
      CloseAsUser(w.form);
      w.app->WaitExit(30000);
    }
  }  // the Process goes here
  std::string said;
  for (int i = 0; i < failures.size(); ++i) said += std::string("\n") + failures.GetTestPartResult(i).message();
  EXPECT_NE(said.find(c.says), std::string::npos) << "the failures:" << said;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealRunChecks,
    testing::Values(
        RealRunCase{"LeftRunning", StartWith(L"about:blank"), false, "the harness killed it"},
        RealRunCase{"UnexpectedErrorLine", StartWith(L"about:blank", {{L"STANDIN_CEF_REFUSE_CREATE", L"1"}}), true,
                    "error line: TChromium.CreateBrowser error : the runtime refused the browser", "create_browser"},
        // Chromium that ends at once (it prints its version): the stand-in falls back to its text view.
        RealRunCase{"EngineFellBack",
                    {.args = L"about:blank",
                     .env = {{L"STANDIN_CEF_ENGINE", L"chromium"}, {L"STANDIN_CHROMIUM_FLAGS", L"--version"}}},
                    true, "asked for the chromium engine and got another"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every run's debugger output is read, without a debugger: here a start
// whose runtime cannot start, which says so in one line.
TEST(RunChecks, TheDebuggerOutputOfEveryRunIsRead) {
  const std::string line = "TCefApplication.InitializeLibrary error : cef_initialize failed";
  LaunchOptions options = StartWith(L"about:blank", {{L"STANDIN_CEF_INIT_FAIL", L"1"}});
  options.expectShutdown = false;
  options.expectedErrors = {line};
  auto app = Launch(Program(), options);
  ASSERT_TRUE(app);
  ASSERT_TRUE(WaitUntil([&] { return !app->Running(); }));
  EXPECT_EQ(DebugOutputOf(app->pid()), std::vector<std::string>{line});  // before the check takes it
  EXPECT_EQ(app->WaitExit(), 1);
}

// A runtime that runs "Voltar"'s task on the main thread: the program says so
// on its debugger output, and that line is what fails every other run.
TEST(RunChecks, WorkOnTheWrongThreadIsSeenInARealRun) {
  Trace trace;
  LaunchOptions options = StartWith(L"about:blank", {trace.Env(), {L"STANDIN_CEF_TASKS_ON_CALLER", L"1"}});
  options.expectedErrors = {"TChromium.GoBack error : called on the wrong thread, not on the runtime's UI thread"};
  // Such a runtime also runs the close's task inside do_close, which it then punishes.
  options.expectedProblems = {"misuse what=close_inside_do_close"};
  MainWindow w = StartMainWindow(options);
  ASSERT_TRUE(w.form);
  ASSERT_TRUE(trace.WaitFor("page_shown"));
  ASSERT_TRUE(MakeForeground(w.form));
  ClickCentre(w.voltar);
  ASSERT_TRUE(trace.WaitFor("post_task"));
  CloseAsUser(w.form);
  EXPECT_EQ(w.app->WaitExit(), 0);  // the check finds the line, or fails the test
}

}  // namespace
