// The stand-in runtime is as strict as the real one about its root folder and
// its settings: one browser process per root folder (a second is refused, the
// first is told), a relative root folder refused, settings it cannot run with
// refused; its Local State written into the root. Shown with its own test
// embedder (standin_host).
#include <gtest/gtest.h>

#include "harness/harness.h"

using namespace harness;

namespace {

std::wstring HostProgram() { return JoinPath(JoinPath(BuildDir(), L"standin-host"), L"standin_host.exe"); }

// refused: cef_initialize is expected to fail, so the run never reaches cef_shutdown.
std::unique_ptr<Process> StartHost(const std::wstring& args, const Trace& trace, bool refused = false) {
  LaunchOptions options{args, JoinPath(BuildDir(), L"standin-host"), {trace.Env(), {L"STANDIN_CEF_ENGINE", L"text"}}};
  options.expectShutdown = !refused;
  return Launch(HostProgram(), options);
}

TEST(StandinRootFolder, ASecondProcessOnTheSameRootIsRefusedAndTheFirstIsTold) {
  ScratchDir root;
  const std::wstring args = L"\"--root=" + root.path() + L"\" about:blank";
  Trace firstTrace, secondTrace;
  auto first = StartHost(args, firstTrace);
  ASSERT_TRUE(first);
  HWND window = WaitForTopLevel(first->pid(), L"StandinTestHost");
  ASSERT_TRUE(window);
  ASSERT_TRUE(firstTrace.WaitFor("after_created"));
  EXPECT_TRUE(FileExists(root.File(L"Local State")));

  auto second = StartHost(args, secondTrace, true);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->WaitExit(), 2) << "the host's code for a failed cef_initialize";
  auto init = secondTrace.Events("initialize");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(TraceField(init[0], "ok"), "0");
  EXPECT_EQ(TraceField(init[0], "already_running"), "1");
  ASSERT_EQ(secondTrace.Events("host_init_failed").size(), 1u);
  EXPECT_EQ(TraceField(secondTrace.Events("host_init_failed")[0], "exit_code"), "24");
  // The first gets on_already_running_app_relaunch; this host has none (-1).
  ASSERT_TRUE(firstTrace.WaitFor("relaunch"));
  EXPECT_EQ(TraceField(firstTrace.Events("relaunch")[0], "ret"), "-1");

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(first->WaitExit(), 0);
  // The folder is free again, and the runtime left its data there.
  Trace thirdTrace;
  auto third = StartHost(args, thirdTrace);
  ASSERT_TRUE(third);
  HWND thirdWindow = WaitForTopLevel(third->pid(), L"StandinTestHost");
  ASSERT_TRUE(thirdWindow);
  // Closed once its browser exists, as the first was.
  ASSERT_TRUE(thirdTrace.WaitFor("after_created"));
  PostMessageW(thirdWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(third->WaitExit(), 0);
  EXPECT_TRUE(FileExists(root.File(L"Local State")));
}

TEST(StandinRootFolder, SettingsTheRuntimeCannotRunWithAreRefused) {
  struct Case {
    const char* name;
    std::wstring args;
    const char* refused;
  } cases[] = {
      {"relative root folder", L"--root=relativo\\pasta about:blank", "root_cache_path_not_absolute"},
      {"external pump beside the runtime's thread", L"--external-pump about:blank",
       "multi_threaded_message_loop+external_message_pump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trace trace;
    auto host = StartHost(c.args, trace, true);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->WaitExit(), 2);
    auto init = trace.Events("initialize");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(TraceField(init[0], "ok"), "0");
    EXPECT_EQ(TraceField(init[0], "refused"), c.refused);
    ASSERT_EQ(trace.Events("settings").size(), 1u) << "every setting is in the trace";
  }
}

}  // namespace
