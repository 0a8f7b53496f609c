// Which role a start plays: a "--type=" start is the runtime's helper (no
// checks, no window, the runtime's exit code); the user's start is the browser
// process, which finds its runtime beside the executable and hands the runtime
// the user's switches with its own five.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "harness/harness.h"
#include "harness/startup_helpers.h"

using namespace harness;

namespace {

const std::vector<std::string> kAddedSwitches = {"disable-gpu", "disable-gpu-compositing",
                                                  "disable-gpu-shader-disk-cache", "disable-chrome-login-prompt",
                                                  "hide-crash-restore-bubble"};

// The switches as the runtime sees them once the program added its own, from
// the stand-in's "command_line" line: "name" or "name=value", in order.
std::vector<std::string> SwitchesOf(const std::string& traceLine) {
  std::vector<std::string> switches;
  std::istringstream in(TraceField(traceLine, "switches"));
  for (std::string sw; std::getline(in, sw, '|');) switches.push_back(sw);
  return switches;
}

size_t Count(const std::vector<std::string>& switches, const std::string& sw) {
  return std::count(switches.begin(), switches.end(), sw);
}

size_t CountNamed(const std::vector<std::string>& switches, const std::string& name) {
  return std::count_if(switches.begin(), switches.end(),
                       [&](const std::string& s) { return s == name || s.rfind(name + "=", 0) == 0; });
}

// A helper of any kind, in any letter case, runs no checks (its folder lacks
// files the browser process would miss), shows nothing and ends with the code
// the runtime returned.
TEST(StartupRoles, HelperHandsItselfToTheRuntimeWithoutChecksOrWindows) {
  ScratchRuntime runtime;
  RemoveTree(runtime.File(L"locales"));
  Trace trace;
  LaunchOptions options = StartWith(L"--TyPe=whatever", {trace.Env(), {L"STANDIN_CEF_HELPER_EXIT", L"7"}});
  options.expectShutdown = false;  // a helper
  auto helper = Launch(runtime.Program(), options);
  ASSERT_TRUE(helper);
  WatchedEnd end = WatchUntilExit(*helper);
  EXPECT_EQ(end.exitCode, 7);
  EXPECT_TRUE(end.windowClassesSeen.empty()) << Utf8(end.windowClassesSeen.front());
  auto executed = trace.Events("execute_process");
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(TraceField(executed[0], "type"), "whatever");
  auto commandLine = trace.Events("command_line");
  ASSERT_EQ(commandLine.size(), 1u);
  EXPECT_EQ(TraceField(commandLine[0], "type"), "whatever");
  for (const std::string& added : kAddedSwitches)
    EXPECT_EQ(CountNamed(SwitchesOf(commandLine[0]), added), 0u) << added << ": a helper gets no added switch";
  EXPECT_TRUE(trace.Events("initialize").empty());
  EXPECT_TRUE(trace.Events("shutdown").empty());
}

// A renderer lives as long as the runtime wants it to; all that time the
// process has no window of ours.
TEST(StartupRoles, LongLivedHelperHasNoWindow) {
  const std::wstring eventName = L"Local\\standin-renderer-" + std::to_wstring(GetCurrentProcessId()) + L"-9";
  HANDLE browserClosed = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_TRUE(browserClosed);
  Trace trace;
  LaunchOptions options = StartWith(
      L"--TYPE=renderer --standin-parent=" + std::to_wstring(GetCurrentProcessId()) + L" --standin-browser=9",
      {trace.Env(), {L"STANDIN_CEF_HELPER_EXIT", L"3"}});
  options.expectShutdown = false;  // a helper
  auto helper = Launch(Program(), options);
  ASSERT_TRUE(helper);
  ASSERT_TRUE(trace.WaitFor("helper_begin"));
  EXPECT_TRUE(helper->Running());
  EXPECT_TRUE(ProgramWindowClasses(helper->pid()).empty());
  SetEvent(browserClosed);
  EXPECT_EQ(helper->WaitExit(), 3);
  CloseHandle(browserClosed);
}

// The runtime could not start: no message, no window, exit code 1.
TEST(StartupRoles, FailedRuntimeInitialisationEndsSilently) {
  Trace trace;
  LaunchOptions options = StartWith(L"", {trace.Env(), {L"STANDIN_CEF_INIT_FAIL", L"1"}});
  options.expectShutdown = false;
  options.expectedErrors = {"TCefApplication.InitializeLibrary error : cef_initialize failed"};
  auto app = Launch(Program(), options);
  ASSERT_TRUE(app);
  WatchedEnd end = WatchUntilExit(*app);
  EXPECT_EQ(end.exitCode, 1);
  EXPECT_TRUE(end.windowClassesSeen.empty()) << Utf8(end.windowClassesSeen.front());
  auto initialized = trace.Events("initialize");
  ASSERT_EQ(initialized.size(), 1u);
  EXPECT_EQ(TraceField(initialized[0], "ok"), "0");
  EXPECT_TRUE(trace.Events("shutdown").empty());
}

// Started from a folder without runtime files (holding a decoy libcef.dll), the
// program still finds and loads the runtime beside itself.
TEST(StartupRoles, StartsFromAnotherCurrentDirectory) {
  ScratchDir elsewhere;
  WriteTextFile(elsewhere.File(L"libcef.dll"), "a decoy, not a library");
  Trace trace;
  LaunchOptions fromElsewhere = StartWith(L"about:blank", {trace.Env()});
  fromElsewhere.cwd = elsewhere.path();
  auto app = Launch(Program(), fromElsewhere);
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form) << "no main window";
  EXPECT_TRUE(FindTopLevel(app->pid(), L"#32770") == nullptr);
  ASSERT_TRUE(trace.WaitFor("initialize"));
  EXPECT_EQ(TraceField(trace.Events("initialize")[0], "ok"), "1");
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
}

// The user's switches reach the runtime; one of the five added switches given
// by the user is replaced by the added one, without its value. Switches are
// added in the browser process only.
TEST(StartupRoles, RuntimeGetsTheUserSwitchesAndTheFiveAddedOnes) {
  Trace trace;
  auto app = Launch(Program(), StartWith(L"about:blank --disable-gpu=0 --Hide-Crash-Restore-Bubble --lang=pt-BR",
                                          {trace.Env()}));
  ASSERT_TRUE(app);
  ASSERT_TRUE(trace.WaitFor("initialize"));
  std::vector<std::string> browserProcess;
  for (const std::string& line : trace.Events("command_line")) {
    if (TraceField(line, "type").empty()) browserProcess.push_back(line);
  }
  ASSERT_EQ(browserProcess.size(), 1u);
  const auto switches = SwitchesOf(browserProcess[0]);
  for (const std::string& added : kAddedSwitches) {
    EXPECT_EQ(Count(switches, added), 1u) << added;
    EXPECT_EQ(CountNamed(switches, added), 1u) << added << " kept the user's value";
  }
  EXPECT_EQ(Count(switches, "lang=pt-BR"), 1u);
  EXPECT_EQ(TraceField(trace.Events("execute_process")[0], "ret"), "-1");
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
  // Each call the program made, not the line the runtime made of them: the
  // five, once each, while the line could be changed, without a value; and
  // none in any other process (the renderer).
  std::vector<std::string> appended;
  for (const std::string& line : trace.Events("append_switch")) {
    EXPECT_EQ(TraceField(line, "pid"), std::to_string(app->pid())) << line;
    EXPECT_EQ(TraceField(line, "usable"), "1") << line;
    EXPECT_EQ(TraceField(line, "value"), "") << line;
    appended.push_back(TraceField(line, "name"));
  }
  std::sort(appended.begin(), appended.end());
  std::vector<std::string> expected = kAddedSwitches;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(appended, expected);
}

}  // namespace
