// Closing the main window: every browser is closed first, then the runtime is
// shut down once, on the main thread, after the close request and before the
// process ends with exit code 0, whatever state the close finds; also when no
// browser was ever created.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

bool OnMainThread(const std::string& line) { return line.find(" main=1 ") != std::string::npos; }

void ExpectOneShutdownOnMainThread(const Trace& trace) {
  auto shutdowns = trace.Events("shutdown");
  ASSERT_EQ(shutdowns.size(), 1u);
  EXPECT_TRUE(OnMainThread(shutdowns[0])) << shutdowns[0];
  EXPECT_EQ(TraceField(shutdowns[0], "browsers_left"), "0");
  EXPECT_EQ(trace.Events("shutdown_done").size(), 1u);
}

// The event of a trace line: the word after "main=N".
std::string EventOf(const std::string& line) {
  const size_t main = line.find(" main=");
  if (main == std::string::npos) return "";
  const size_t start = line.find(' ', main + 1) + 1;
  return line.substr(start, line.find(' ', start) - start);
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
// the runtime shut down, with no browser left. The program did not give up on
// its browser at its 5 s bound: that would shut the runtime down before the
// browser's before_close, with a browser left.
void ExpectOrderlyClose(const Trace& trace) {
  const auto lines = trace.Lines();
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  SCOPED_TRACE(all);
  const auto created = trace.Events("after_created");
  ASSERT_FALSE(created.empty()) << "no browser";
  const std::string id = TraceField(created[0], "id");
  const size_t closeBrowser = IndexOf(lines, "close_browser", id), doClose = IndexOf(lines, "do_close", id),
               beforeClose = IndexOf(lines, "before_close", id), destroyed = IndexOf(lines, "browser_destroyed", id),
               shutdown = IndexOfEvent(lines, "shutdown"), done = IndexOfEvent(lines, "shutdown_done");
  ASSERT_LT(done, lines.size()) << "the runtime was not shut down";
  EXPECT_LT(closeBrowser, beforeClose);
  EXPECT_LT(beforeClose, destroyed);
  EXPECT_LT(destroyed, shutdown);
  // The runtime writes do_close when it returned, which may come after the
  // main thread went on; the program destroyed the browser inside it.
  ASSERT_LT(doClose, lines.size()) << "the runtime never asked do_close";
  EXPECT_EQ(TraceField(lines[doClose], "ret"), "1") << lines[doClose];
  // (A pop-up's window, the runtime's own, does get WM_CLOSE.)
  EXPECT_EQ(IndexOf(lines, "wm_close_posted", id), lines.size()) << "the main window was asked again";
  ExpectOneShutdownOnMainThread(trace);
}

enum class CloseBy { kCloseBox, kWmClose };

struct CloseCase {
  const char* name;
  CloseBy by;
  const char* path;     // the page the program opens
  // The step the runtime is held at until the close runs (null: none): the
  // main browser's creation, or a pop-up's.
  const wchar_t* hold;
  // Brings the running program into the state the close finds; false fails the case.
  std::function<bool(MainWindow&, const Trace&, HttpServer&)> prepare;
  // What else must hold once the program has ended.
  std::function<void(const Trace&)> afterwards;
};

bool PageShown(MainWindow&, const Trace& trace, HttpServer&) { return trace.WaitFor("page_shown"); }

// The load has begun and its answer (from /lento) is far off.
bool PageLoading(MainWindow&, const Trace& trace, HttpServer& server) {
  return trace.WaitFor("after_created") && WaitUntil([&] { return server.Hits("/lento") >= 1; }) &&
         trace.Events("page_shown").empty();
}

bool PrintDialogOpen(MainWindow& w, const Trace& trace, HttpServer&) {
  if (!trace.WaitFor("page_shown") || !MakeForeground(w.form)) return false;
  ClickCentre(w.imprimir);
  // The runtime's dialog, owned by the main window, which it disables.
  return trace.WaitFor("print") && WaitUntil([&] { return !IsWindowEnabled(w.form); });
}

// The runtime took the request and makes the browser only while the close runs.
bool BrowserNotMadeYet(MainWindow&, const Trace& trace, HttpServer&) {
  return trace.WaitFor("create_held") && trace.Events("after_created").empty();
}

// The page asked for a pop-up (its link has target="_blank"), which the
// runtime makes only while the close runs.
bool PopupOnItsWay(MainWindow& w, const Trace& trace, HttpServer&) {
  HWND view = nullptr;
  if (!trace.WaitFor("page_shown") ||
      !WaitUntil([&] { return (view = FindDescendant(w.area, L"StandinTextView")) != nullptr; }) ||
      !MakeForeground(w.form))
    return false;
  ClickCentre(GetDlgItem(view, kFirstLinkId));
  return trace.WaitFor("popup_held") && trace.Events("after_created").size() == 1;
}

// The pop-up came while the close ran, and was closed before the runtime's shutdown.
void PopupClosedToo(const Trace& trace) {
  const auto created = trace.Events("after_created");
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(TraceField(created[1], "popup"), "1");
  const auto lines = trace.Lines();
  EXPECT_LT(IndexOf(lines, "before_close", TraceField(created[1], "id")), IndexOfEvent(lines, "shutdown"));
}

void NoPageCame(const Trace& trace) {
  EXPECT_TRUE(trace.Events("page_shown").empty()) << "the page came after all";
}

const CloseCase kCloseCases[] = {
    {"PageShownCloseBox", CloseBy::kCloseBox, "/", nullptr, PageShown, nullptr},
    {"PageShownWmClose", CloseBy::kWmClose, "/", nullptr, PageShown, nullptr},
    {"PageStillLoadingCloseBox", CloseBy::kCloseBox, "/lento", nullptr, PageLoading, NoPageCame},
    {"PageStillLoadingWmClose", CloseBy::kWmClose, "/lento", nullptr, PageLoading, NoPageCame},
    {"PrintDialogOpenWmClose", CloseBy::kWmClose, "/", nullptr, PrintDialogOpen, nullptr},
    {"BrowserNotMadeYetWmClose", CloseBy::kWmClose, "/", kHoldCreate, BrowserNotMadeYet, nullptr},
    {"PopupOnItsWayCloseBox", CloseBy::kCloseBox, "/abre", kHoldPopup, PopupOnItsWay, PopupClosedToo},
};

class ShutdownClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ShutdownClose, ClosesTheBrowserThenShutsTheRuntimeDown) {
  const CloseCase& c = GetParam();
  HttpServer server;
  server.Page("/", "<html><head><title>Inicio</title></head><body>ok</body></html>");
  HttpResponse slow{200, "text/html; charset=utf-8", "<title>Lento</title>enfim", {}};
  slow.heldFrom = 0;  // never answered while the program runs
  server.Route("/lento", slow);
  server.Page("/abre", "<title>Inicio</title><a href=\"/janela\" target=\"_blank\">Janela</a>");
  server.Page("/janela", "<title>Janela nova</title>nova");
  Trace trace;
  EnvVars env{trace.Env()};
  std::unique_ptr<Hold> hold;
  if (c.hold) {
    hold = std::make_unique<Hold>(c.hold);
    env.push_back(hold->Env());
  }
  MainWindow w = StartMainWindow(StartWith(server.Url(c.path), env));
  ASSERT_TRUE(w.form);
  ASSERT_TRUE(c.prepare(w, trace, server));
  ASSERT_TRUE(trace.Events("close_browser").empty() && trace.Events("shutdown").empty())
      << "the close began before it was asked for";

  if (c.by == CloseBy::kCloseBox) CloseAsUser(w.form);
  else PostMessageW(w.form, WM_CLOSE, 0, 0);
  if (hold) {
    // The close has begun (the window takes no input) while the browser is still being made.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(w.form) || !w.app->Running(); }));
    ASSERT_TRUE(w.app->Running()) << "ended before the browser was made";
    hold->Release();
  }
  EXPECT_EQ(w.app->WaitExit(20000), 0);
  ExpectOrderlyClose(trace);
  if (c.afterwards) c.afterwards(trace);
}

INSTANTIATE_TEST_SUITE_P(ShutdownSequence, ShutdownClose, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Once the message loop has ended, the main window takes no input: it stays
// on screen, disabled, while the browser is closed (here the runtime is still
// making it), and a click on "Imprimir" then reaches nothing.
TEST(ShutdownSequence, WindowTakesNoInputWhileTheBrowserCloses) {
  HttpServer server;
  server.Page("/", "<title>Inicio</title>ok");
  Trace trace;
  Hold create(kHoldCreate);
  MainWindow w = StartMainWindow(StartWith(server.Url("/"), {trace.Env(), create.Env()}));
  ASSERT_TRUE(w.form);
  ASSERT_TRUE(trace.WaitFor("create_held"));
  ASSERT_TRUE(MakeForeground(w.form));
  PostMessageW(w.form, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(w.form) || !w.app->Running(); }));
  ASSERT_TRUE(w.app->Running()) << "ended before the browser was made";
  EXPECT_TRUE(IsWindowVisible(w.form));
  EXPECT_FALSE(IsWindowEnabled(w.form));
  ClickCentre(w.imprimir);
  create.Release();
  EXPECT_EQ(w.app->WaitExit(20000), 0);
  EXPECT_TRUE(trace.Events("print").empty());
  ExpectOneShutdownOnMainThread(trace);
}

TEST(ShutdownSequence, ClosingBeforeTheBrowserWasEverCreated) {
  Trace trace;
  Hold ready(kHoldReady);  // never released while the program runs
  auto app = Launch(Program(), StartWith(L"about:blank", {trace.Env(), ready.Env()}));
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  ASSERT_TRUE(trace.WaitFor("ready_held"));
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
  ExpectOneShutdownOnMainThread(trace);
  EXPECT_TRUE(trace.Events("context_ready").empty());
  EXPECT_TRUE(trace.Events("create_browser").empty());
  EXPECT_TRUE(trace.Events("close_browser").empty());
}

}  // namespace
