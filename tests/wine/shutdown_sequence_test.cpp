// Closing the main window: every browser is closed first, then the runtime is
// shut down once, on the main thread, after the close request and before the
// process ends with exit code 0; also when no browser was ever created.
#include <gtest/gtest.h>

#include <functional>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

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

// The line of event for browser id, or lines.size().
size_t IndexOf(const std::vector<std::string>& lines, const std::string& event, const std::string& id) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (EventOf(lines[i]) == event && TraceField(lines[i], "id") == id) return i;
  }
  return lines.size();
}

// The close as the runtime sees it: the program asks its browser to close,
// destroys the browser's window itself when the runtime asks (the main window
// is not asked to close a second time), the browser goes, and only then is
// the runtime shut down, with no browser left, well within the old 5 s bound.
void ExpectOrderlyClose(const Trace& trace, long long closeRequestedMs) {
  const auto lines = trace.Lines();
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  SCOPED_TRACE(all);
  const auto created = trace.Events("after_created");
  ASSERT_FALSE(created.empty()) << "no browser";
  const std::string id = TraceField(created[0], "id");
  const size_t closeBrowser = IndexOf(lines, "close_browser", id), doClose = IndexOf(lines, "do_close", id),
               beforeClose = IndexOf(lines, "before_close", id), destroyed = IndexOf(lines, "browser_destroyed", id),
               shutdown = IndexOf(lines, "shutdown"), done = IndexOf(lines, "shutdown_done");
  ASSERT_LT(done, lines.size()) << "the runtime was not shut down";
  EXPECT_LT(closeBrowser, beforeClose);
  EXPECT_LT(beforeClose, destroyed);
  EXPECT_LT(destroyed, shutdown);
  // The runtime writes do_close when it returned, which may come after the
  // main thread went on; the program destroyed the browser inside it.
  ASSERT_LT(doClose, lines.size()) << "the runtime never asked do_close";
  EXPECT_EQ(TraceField(lines[doClose], "ret"), "1") << lines[doClose];
  EXPECT_TRUE(trace.Events("wm_close_posted").empty()) << trace.Events("wm_close_posted")[0];
  ExpectOneShutdownOnMainThread(trace);
  EXPECT_LT(TraceMs(lines[done]) - closeRequestedMs, 3000) << "close request to the runtime's end";
}

struct CloseCase {
  const char* name;
  EnvVars env;
  // Brings the running program into the state the close finds; false fails the case.
  std::function<bool(MainWindow&, const Trace&, HttpServer&)> prepare;
};

const CloseCase kCloseCases[] = {
    {"page shown", {}, [](MainWindow&, const Trace& trace, HttpServer&) { return trace.WaitFor("page_shown"); }},
    {"page still loading", {},
     [](MainWindow&, const Trace& trace, HttpServer& server) {
       return trace.WaitFor("after_created") && WaitUntil([&] { return server.Hits("/lento") >= 1; }) &&
              trace.Events("page_shown").empty();
     }},
    {"print dialog open", {},
     [](MainWindow& w, const Trace& trace, HttpServer&) {
       if (!trace.WaitFor("page_shown") || !MakeForeground(w.form)) return false;
       ClickCentre(w.imprimir);
       // The runtime's dialog, owned by the main window, which it disables.
       return trace.WaitFor("print") && WaitUntil([&] { return !IsWindowEnabled(w.form); });
     }},
    // The runtime took the request and makes the browser while the close runs.
    {"browser not made yet", {{L"STANDIN_CEF_CREATE_DELAY_MS", L"1500"}},
     [](MainWindow&, const Trace& trace, HttpServer&) {
       return trace.WaitFor("create_browser") && trace.Events("after_created").empty();
     }},
};

TEST(ShutdownSequence, EveryCloseClosesTheBrowserThenShutsTheRuntimeDownPromptly) {
  for (const CloseCase& c : kCloseCases) {
    SCOPED_TRACE(c.name);
    HttpServer server;
    server.Page("/", "<html><head><title>Inicio</title></head><body>ok</body></html>");
    HttpResponse slow{200, "text/html; charset=utf-8", "<title>Lento</title>enfim", {}};
    slow.delayMs = 120000;  // far longer than the end may take
    server.Route("/lento", slow);
    Trace trace;
    EnvVars env = c.env;
    env.push_back(trace.Env());
    const std::string path = std::string(c.name) == "page still loading" ? "/lento" : "/";
    MainWindow w = StartMainWindow(StartWith(server.Url(path), env));
    ASSERT_TRUE(w.form);
    ASSERT_TRUE(c.prepare(w, trace, server));

    const long long closeRequested = MsSinceStart(w.app->handle());
    PostMessageW(w.form, WM_CLOSE, 0, 0);
    EXPECT_EQ(w.app->WaitExit(20000), 0);
    ExpectOrderlyClose(trace, closeRequested);
  }
}

// Once the message loop has ended, the main window takes no input: it stays
// on screen, disabled, while the browser is closed (here the runtime is still
// making it), and a click on "Imprimir" then reaches nothing.
TEST(ShutdownSequence, WindowTakesNoInputWhileTheBrowserCloses) {
  HttpServer server;
  server.Page("/", "<title>Inicio</title>ok");
  Trace trace;
  MainWindow w = StartMainWindow(StartWith(server.Url("/"), {trace.Env(), {L"STANDIN_CEF_CREATE_DELAY_MS", L"4000"}}));
  ASSERT_TRUE(w.form);
  ASSERT_TRUE(trace.WaitFor("create_browser"));
  ASSERT_TRUE(MakeForeground(w.form));
  PostMessageW(w.form, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(w.form) || !w.app->Running(); }));
  ASSERT_TRUE(w.app->Running()) << "ended before the browser was made";
  EXPECT_TRUE(IsWindowVisible(w.form));
  EXPECT_FALSE(IsWindowEnabled(w.form));
  ClickCentre(w.imprimir);
  EXPECT_EQ(w.app->WaitExit(20000), 0);
  EXPECT_TRUE(trace.Events("print").empty());
  ExpectOneShutdownOnMainThread(trace);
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
