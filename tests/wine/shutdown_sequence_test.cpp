// Closing the main window: every browser is closed first, then the runtime is
// shut down once, on the main thread, after the close request and before the
// process ends with exit code 0; also when no browser was ever created.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"

using namespace harness;

namespace {

bool OnMainThread(const std::string& line) { return line.find(" main=1 ") != std::string::npos; }

long long TraceMs(const std::string& line) { return std::stoll(line.substr(0, line.find(' '))); }

// Milliseconds since the process started, on the clock of the trace.
long long MsSinceStart(HANDLE process) {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(process, &created, &exited, &kernel, &user);
  GetSystemTimeAsFileTime(&now);
  auto ticks = [](const FILETIME& t) { return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return (ticks(now) - ticks(created)) / 10000;
}

// The event of a trace line: the word after "main=N".
std::string EventOf(const std::string& line) {
  const size_t main = line.find(" main=");
  if (main == std::string::npos) return "";
  const size_t start = line.find(' ', main + 1) + 1;
  return line.substr(start, line.find(' ', start) - start);
}

// The index of the first line of event, or lines.size().
size_t IndexOf(const std::vector<std::string>& lines, const std::string& event) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (EventOf(lines[i]) == event) return i;
  }
  return lines.size();
}

void ExpectOneShutdownOnMainThread(const Trace& trace) {
  auto shutdowns = trace.Events("shutdown");
  ASSERT_EQ(shutdowns.size(), 1u);
  EXPECT_TRUE(OnMainThread(shutdowns[0])) << shutdowns[0];
  EXPECT_EQ(TraceField(shutdowns[0], "browsers_left"), "0");
  EXPECT_EQ(trace.Events("shutdown_done").size(), 1u);
}

TEST(ShutdownSequence, ClosingTheWindowClosesTheBrowserThenShutsTheRuntimeDown) {
  HttpServer server;
  server.Page("/", "<html><head><title>Inicio</title></head><body>ok</body></html>");
  Trace trace;
  auto app = Launch(Program(), StartWith(server.Url("/"), {trace.Env()}));
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  ASSERT_TRUE(trace.WaitFor("after_created"));

  const long long closeRequested = MsSinceStart(app->handle());
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);

  ExpectOneShutdownOnMainThread(trace);
  const auto lines = trace.Lines();
  const size_t closeBrowser = IndexOf(lines, "close_browser"), beforeClose = IndexOf(lines, "before_close"),
               shutdown = IndexOf(lines, "shutdown");
  EXPECT_LT(closeBrowser, beforeClose);
  EXPECT_LT(beforeClose, shutdown);
  ASSERT_LT(shutdown, lines.size());
  EXPECT_GE(TraceMs(lines[shutdown]) + 50, closeRequested);  // the two clocks may differ by a tick
}

TEST(ShutdownSequence, ClosingBeforeTheBrowserWasEverCreated) {
  Trace trace;
  auto app = Launch(Program(), StartWith(L"about:blank", {trace.Env(), {L"STANDIN_CEF_READY_DELAY_MS", L"60000"}}));
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  ASSERT_TRUE(trace.WaitFor("initialize"));
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
  ExpectOneShutdownOnMainThread(trace);
  EXPECT_TRUE(trace.Events("create_browser").empty());
  EXPECT_TRUE(trace.Events("close_browser").empty());
}

}  // namespace
