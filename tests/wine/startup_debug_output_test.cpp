// What a failed start writes to the debugger output: the message of the box,
// or, when the runtime itself could not start, one line naming the step.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"

using namespace harness;

namespace {

TEST(StartupDebugOutput, FailuresAreWrittenToTheDebuggerOutput) {
  const struct {
    const char* name;
    EnvVars env;
    bool box;
    std::string line;
  } cases[] = {
      {"runtime cannot start", {{L"STANDIN_CEF_INIT_FAIL", L"1"}}, false,
       "TCefApplication.InitializeLibrary error : cef_initialize failed"},
      {"older Windows", {}, true,
       "Unsupported Windows version !\r\n\r\nChromium requires Windows 10 or later."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<WineVersionOverride> win7;
    if (c.box) win7.emplace(L"win7");
    LaunchOptions options = StartWith(L"about:blank", c.env);
    options.expectShutdown = false;
    if (c.box) options.expectTrace = false;  // refused before the runtime is loaded
    else options.expectedErrors = {c.line};  // a box's text is no error line
    DebuggedRun run = RunUnderDebugger(Program(), options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.showedBox, c.box);
    EXPECT_EQ(run.debugOutput, std::vector<std::string>{c.line});
  }
}

}  // namespace
