// Every way the program's window can close, with every kind of page: the close
// box, a WM_CLOSE, the page's own window.close(), the end of the session; a
// plain page, one with unload handlers, one with a pop-up open. Each ends the
// same way: every browser reported closed before the runtime is shut down
// (so the close never waited into its bound), the runtime never misused (the
// harness fails a run on the stand-in's misuse records and on a reference
// balance that is not zero), exit code 0. A page's unload handler has run
// before the runtime is shut down: its beacon has reached the server by then.
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

enum class Trigger { kCloseBox, kWmClose, kPageClose, kLogOff };
enum class Page { kPlain, kUnload, kPopupOpen };

struct Case {
  Trigger trigger;
  Page page;
  const wchar_t* engine;
};

// Links of the text view are Statics (kFirstLinkId on); the Chromium engine runs the same
// page's script. The close link comes first, the pop-up link second.
// In Chromium each link is a block of known place, for the clicks; its pop-up is
// a named window, so that a click repeated after one that landed opens no second.
const char kCloseLink[] =
    "<a href=\"javascript:window.close()\" style=\"position:absolute;left:0;top:0;width:300px;height:100px\">Fechar</a>";
const char kPopupLink[] =
    "<a href=\"/janela\" target=\"_blank\" onclick=\"window.open('/janela','janela');return false\" "
    "style=\"position:absolute;left:0;top:120px;width:300px;height:100px\">"
    "Janela</a>";
const char kUnloadScript[] =
    "<script>addEventListener('beforeunload', function () {});"
    "addEventListener('unload', function () { navigator.sendBeacon('/saiu'); });</script>";

std::string PageHtml(Page page) {
  std::string html = "<html><head><title>Inicio</title>";
  if (page == Page::kUnload) html += kUnloadScript;
  return html + "</head><body>" + kCloseLink + kPopupLink + "</body></html>";
}

std::string Name(const testing::TestParamInfo<Case>& info) {
  static const char* triggers[] = {"CloseBox", "WmClose", "PageClose", "LogOff"};
  static const char* pages[] = {"Plain", "Unload", "PopupOpen"};
  return std::string(triggers[static_cast<int>(info.param.trigger)]) + "_" + pages[static_cast<int>(info.param.page)] +
         "_" + Utf8(info.param.engine);
}

// The event of a trace line: the word after "main=N".
std::string EventOf(const std::string& line) {
  const size_t main = line.find(" main=");
  if (main == std::string::npos) return "";
  const size_t start = line.find(' ', main + 1) + 1;
  return line.substr(start, line.find(' ', start) - start);
}

// The page's unload handler ran before the runtime was shut down. The
// program's own closes are forced: do_close does not wait for the handlers,
// which run as the page goes with its window; the page's own close
// (window.close()) runs them before do_close. Chromium runs them: the
// handler's beacon reached the server once, before the runtime's shutdown
// began (a handler never run sends nothing, and the held shutdown would never
// end). The text view runs no script (it drops a page's script elements), so
// the handler cannot run there: the runtime's close says so (ran=0) and no
// beacon comes.
void ExpectUnloadHandlerRan(bool chromium, bool forced, const std::vector<std::string>& lines, int beacons,
                            size_t linesAtBeacon) {
  if (!forced) {
    const size_t unload = IndexOfEvent(lines, "unload");
    ASSERT_LT(unload, lines.size()) << "the page's close never ran its unload handlers";
    EXPECT_LT(unload, IndexOfEvent(lines, "do_close"));
    EXPECT_EQ(TraceField(lines[unload], "ran"), chromium ? "1" : "0") << lines[unload];
  }
  if (!chromium) {
    EXPECT_EQ(beacons, 0);
    return;
  }
  EXPECT_EQ(beacons, 1) << "the page's unload handler did not run";
  const size_t shutdown = IndexOfEvent(lines, "shutdown");
  ASSERT_LT(shutdown, lines.size());
  EXPECT_GE(shutdown, linesAtBeacon) << "the beacon came after the runtime was shut down";
}

class CloseTable : public ::testing::TestWithParam<Case> {};

TEST_P(CloseTable, EveryBrowserClosesBeforeTheRuntimeShutsDown) {
  const Case c = GetParam();
  const bool chromium = std::wstring(c.engine) == L"chromium";
  if (!RequireEngine(c.engine)) return;
  Trace trace;
  // The unload handler's beacon is on its way when the page's close is done
  // (Chromium sends it on its own time): the runtime's shutdown waits for it
  // here, so that a beacon sent while the runtime ran is never lost to its end.
  // How long the trace was when it came: a "shutdown" line past that length
  // came after it.
  Hold shutdownHold(kHoldShutdown);
  std::atomic<size_t> linesAtBeacon{SIZE_MAX};
  HttpServer server;  // after what its hook uses: it stops first
  server.Page("/", PageHtml(c.page));
  server.Page("/janela", "<html><head><title>Janela nova</title></head><body>Janela</body></html>");
  server.OnHit("/saiu", [&] {
    size_t none = SIZE_MAX;
    linesAtBeacon.compare_exchange_strong(none, trace.Lines().size());
    shutdownHold.Release();
  });
  EnvVars env{trace.Env(), {L"STANDIN_CEF_ENGINE", c.engine}};
  if (chromium && c.page == Page::kUnload) env.push_back(shutdownHold.Env());
  MainWindow w = StartMainWindow({.args = server.Url("/"), .env = env});
  ASSERT_TRUE(w.form);
  // The page itself is on screen, loaded (its scripts ran), not the blank one before it.
  const std::string home = Utf8(server.Url("/"));
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& line : trace.Events("page_painted"))
      if (TraceField(line, "url") == home) return true;
    return false;
  }, 30000)) << "the page was never painted";
  HWND view = nullptr;
  if (!chromium) ASSERT_TRUE(WaitUntil([&] { return (view = FindDescendant(w.area, L"StandinTextView")) != nullptr; }));
  // A link of the page: the text view's Static, or its block in Chromium's page.
  auto clickLink = [&](int index) {
    // The pop-up, new in front, may take a moment to give the front back.
    EXPECT_TRUE(WaitUntil([&] { return MakeForeground(w.form); }, 15000));
    if (view) ClickCentre(GetDlgItem(view, kFirstLinkId + index));
    else ClickAt(w.area, 150, index == 0 ? 50 : 170);
  };

  if (c.page == Page::kPopupOpen) {
    // Chromium takes a click only once its page is ready for input, which no
    // event of ours tells: the click is repeated until the page asked for a
    // pop-up (each click that lands opens one; the rows expect one).
    for (int click = 0; click < 10 && trace.Events("popup").empty(); ++click) {
      clickLink(1);
      trace.WaitFor("popup", 1, chromium ? 3000 : 15000);
    }
    ASSERT_TRUE(trace.WaitFor("after_created", 2, 30000));
    const std::string popup = trace.Events("after_created")[1];
    EXPECT_EQ(TraceField(popup, "popup"), "1");
    // Out of the way of the main window, where it would take the next click.
    HWND popupWindow = reinterpret_cast<HWND>(std::stoull(TraceField(popup, "hwnd"), nullptr, 16));
    SetWindowPos(popupWindow, nullptr, 1400, 900, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (c.trigger == Trigger::kPageClose) {
    // As above: the page's own close, once its page takes the click.
    for (int click = 0; click < 10 && trace.Events("page_close").empty(); ++click) {
      clickLink(0);
      trace.WaitFor("page_close", 1, chromium ? 3000 : 15000);
    }
  }
  const size_t browsers = trace.Events("after_created").size();

  switch (c.trigger) {
    case Trigger::kCloseBox:
      CloseAsUser(w.form);
      break;
    case Trigger::kWmClose:
      PostMessageW(w.form, WM_CLOSE, 0, 0);
      break;
    case Trigger::kPageClose:  // clicked above
      break;
    case Trigger::kLogOff: {
      HWND hidden = FindTopLevel(w.app->pid(), L"TApplication");
      ASSERT_TRUE(hidden);
      DWORD_PTR answer = 0;
      ASSERT_TRUE(SendMessageTimeoutW(hidden, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, Scaled(15000), &answer));
      EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
      // Windows ends the process once this returns: the program's whole end happens inside.
      SendMessageTimeoutW(hidden, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, Scaled(30000), &answer);
      break;
    }
  }
  EXPECT_EQ(w.app->WaitExit(30000), 0);

  const std::vector<std::string> lines = trace.Lines();
  const std::string pid = std::to_string(w.app->pid());
  std::set<std::string> created, closedBeforeShutdown;
  bool shutdownSeen = false;
  for (const std::string& line : lines) {
    if (TraceField(line, "pid") != pid) continue;
    const std::string event = EventOf(line);
    if (event == "after_created") created.insert(TraceField(line, "id"));
    if (event == "before_close" && !shutdownSeen) closedBeforeShutdown.insert(TraceField(line, "id"));
    if (event == "shutdown") {
      shutdownSeen = true;
      EXPECT_EQ(TraceField(line, "browsers_left"), "0") << line;
      EXPECT_NE(line.find(" main=1 "), std::string::npos) << "not on the main thread: " << line;
    }
  }
  EXPECT_TRUE(shutdownSeen) << "the runtime was not shut down";
  EXPECT_EQ(created.size(), browsers);
  EXPECT_GE(created.size(), c.page == Page::kPopupOpen ? 2u : 1u);
  EXPECT_EQ(closedBeforeShutdown, created) << "a browser was not closed before the shutdown";
  if (c.trigger == Trigger::kPageClose) EXPECT_FALSE(trace.Events("page_close").empty());
  if (c.page == Page::kUnload)
    ExpectUnloadHandlerRan(chromium, c.trigger != Trigger::kPageClose, lines, server.Hits("/saiu"), linesAtBeacon);
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (Trigger t : {Trigger::kCloseBox, Trigger::kWmClose, Trigger::kPageClose, Trigger::kLogOff})
    for (Page p : {Page::kPlain, Page::kUnload, Page::kPopupOpen}) {
      cases.push_back({t, p, L"text"});
      // Only Chromium runs the page's handlers and its own window.close().
      if (p != Page::kPlain || t == Trigger::kPageClose) cases.push_back({t, p, L"chromium"});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Closes, CloseTable, ::testing::ValuesIn(Cases()), Name);

}  // namespace
