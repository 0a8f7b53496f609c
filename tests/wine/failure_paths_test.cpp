// What the user meets when the runtime fails the program (a browser refused, a
// close never reported, tasks refused), starts that end by themselves (the
// runtime ends the browser process or refuses to start, no private folder
// can be made, a helper's library does not load), credentials asked for by a
// server or a proxy, and a close that comes through the application's hidden
// window.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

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

// ---- starts that end by themselves ---------------------------------------------

// What a run left in a folder, by name.
std::vector<std::wstring> Leftovers(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(JoinPath(folder, L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::vector<std::string> ExpectedLine(const std::wstring& text) { return {Utf8(text)}; }

// A start that ends without a main window: the program shows what it
// promises (a box to confirm, or nothing), ends with code 1, says why on the
// debugger output, and leaves nothing in the user's temporary folder.
struct EndedStart {
  const char* name;
  std::wstring args;
  EnvVars env;
  // Applied to a runtime folder of the run's own; null: the shared one.
  void (*damage)(const std::wstring& runtimeDir);
  bool tempMissing;  // the user's temporary folder does not exist
  // The box's text for the temporary folder the program was given; null: no box.
  std::wstring (*box)(const std::wstring& temp);
  // The debugger output, given the box's text (empty without one).
  std::vector<std::string> (*output)(const std::wstring& boxText);
  // What the runtime's trace shows of the run.
  void (*traced)(const std::vector<std::string>& lines);
};

void ExecutedWithout(const std::vector<std::string>& lines, const std::string& ret) {
  const size_t execute = IndexOf(lines, "execute_process");
  ASSERT_NE(execute, std::string::npos) << Joined(lines);
  EXPECT_EQ(TraceField(lines[execute], "ret"), ret);
  EXPECT_EQ(IndexOf(lines, "initialize"), std::string::npos) << Joined(lines);
}

const EndedStart kEndedStarts[] = {
    // The runtime says the browser process has done its work: nothing more starts.
    {"cef_execute_process answers 0", L"about:blank", {{L"STANDIN_CEF_EXECUTE_RESULT", L"0"}}, nullptr, false,
     nullptr,
     [](const std::wstring&) {
       return std::vector<std::string>{"TCefApplication.ExecuteProcess error : the runtime ended the browser process with 0"};
     },
     [](const std::vector<std::string>& lines) { ExecutedWithout(lines, "0"); }},
    {"cef_execute_process answers 7", L"about:blank", {{L"STANDIN_CEF_EXECUTE_RESULT", L"7"}}, nullptr, false,
     nullptr,
     [](const std::wstring&) {
       return std::vector<std::string>{"TCefApplication.ExecuteProcess error : the runtime ended the browser process with 7"};
     },
     [](const std::vector<std::string>& lines) { ExecutedWithout(lines, "7"); }},
    // Never the shared default folder instead: the user is told.
    {"the private root folder cannot be made", L"about:blank", {}, nullptr, true,
     [](const std::wstring& temp) {
       return Lines({L"Cannot create the browser's folder !", L"", L"The temporary folder must be writable: " + temp});
     },
     [](const std::wstring& boxText) { return ExpectedLine(boxText); },
     [](const std::vector<std::string>& lines) { ExecutedWithout(lines, "-1"); }},
    // Another browser process holds the root folder: the runtime refuses with 24.
    {"cef_initialize refused with exit code 24", L"about:blank", {{L"STANDIN_CEF_ROOT_HELD", L"1"}}, nullptr, false,
     nullptr,
     [](const std::wstring&) {
       return std::vector<std::string>{"TCefApplication.InitializeLibrary error : cef_initialize failed, exit code 24"};
     },
     [](const std::vector<std::string>& lines) {
       const size_t init = IndexOf(lines, "initialize");
       ASSERT_NE(init, std::string::npos) << Joined(lines);
       EXPECT_EQ(TraceField(lines[init], "ok"), "0");
       EXPECT_EQ(TraceField(lines[init], "already_running"), "1");
       EXPECT_EQ(IndexOf(lines, "shutdown"), std::string::npos) << Joined(lines);
     }},
    // A helper is the runtime's start, not the user's: it shows nothing.
    {"a renderer whose runtime library does not load", L"--type=renderer", {},
     [](const std::wstring& dir) { ReplaceFile(StandinVariant(L"bad_import"), JoinPath(dir, L"libcef.dll")); }, false,
     nullptr,
     [](const std::wstring&) {
       return ExpectedLine(Lines({L"Error loading libcef.dll", L"", L"Error code : 0x0000007E",
                                  SystemMessage(ERROR_MOD_NOT_FOUND)}));
     },
     [](const std::vector<std::string>& lines) { EXPECT_TRUE(lines.empty()) << Joined(lines); }},
};

TEST(FailurePaths, StartsThatEndByThemselvesSayWhyAndLeaveNothingBehind) {
  for (const EndedStart& c : kEndedStarts) {
    SCOPED_TRACE(c.name);
    std::optional<ScratchRuntime> runtime;
    if (c.damage) {
      c.damage(runtime.emplace().path());
      if (HasFatalFailure()) return;
    }
    ScratchDir temp;
    const std::wstring tempFolder = c.tempMissing ? temp.File(L"ausente") : temp.path();
    Trace trace;
    EnvVars env = c.env;
    env.insert(env.end(), {trace.Env(), {L"TMP", tempFolder}, {L"TEMP", tempFolder}});
    LaunchOptions options = StartWith(c.args, env);
    options.expectShutdown = false;
    options.expectTrace = !c.damage;  // a runtime library that does not load writes no trace
    options.expectedErrors = ErrorLines(c.output(L""));
    auto app = Launch(runtime ? runtime->Program() : Program(), options);
    ASSERT_TRUE(app);
    std::wstring boxText;
    if (c.box) {
      std::optional<MessageBoxInfo> box = WaitForMessageBox(app->pid());
      ASSERT_TRUE(box) << "no message box";
      boxText = box->text;
      EXPECT_EQ(box->title, L"Error");
      EXPECT_EQ(box->text, c.box(tempFolder + L"\\")) << Utf8(box->text);
      EXPECT_TRUE(box->hasErrorIcon);
      PressOk(box->hwnd);
    }
    WatchedEnd end = WatchUntilExit(*app);
    if (c.box) std::erase(end.windowClassesSeen, L"#32770");
    EXPECT_TRUE(end.windowClassesSeen.empty()) << Utf8(end.windowClassesSeen.front());
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(app->DebugOutput(), c.output(boxText));
    c.traced(trace.Lines());
    EXPECT_EQ(Leftovers(temp.path()), std::vector<std::wstring>{}) << "left in the temporary folder";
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

// Credentials asked for by the server (401), or by the proxy the user gave the
// runtime (--proxy-server, 407): the program turned the runtime's login prompt
// off and declines both alike, so the page sent with the refusal is shown,
// with no prompt.
TEST(FailurePaths, CredentialsAskedByTheServerOrAProxyAreDeclinedAndTheRefusalIsShown) {
  for (const bool proxy : {false, true}) {
    SCOPED_TRACE(proxy ? "a proxy asks (407)" : "the server asks (401)");
    HttpServer server;  // the site itself, or the proxy every request goes through
    // Through a proxy a request names the whole address.
    const std::string site = proxy ? "http://relatorios.intranet:8080/mirel_rel/" : "/mirel_rel/";
    const std::string title = proxy ? "Proxy recusou" : "Acesso negado";
    server.Route(site, {proxy ? 407 : 401, "text/html; charset=utf-8", "<title>" + title + "</title>Sem acesso.",
                        {proxy ? "Proxy-Authenticate: Basic realm=\"Proxy\"" : "WWW-Authenticate: Basic realm=\"Relatorios\""}});
    const std::wstring args = proxy ? L"--proxy-server=127.0.0.1:" + std::to_wstring(server.port()) + L" " + Wide(site)
                                    : server.Url(site);
    Trace trace;
    auto app = Launch(Program(), StartWith(args, {trace.Env()}));
    ASSERT_TRUE(app);
    HWND form = WaitForTopLevel(app->pid(), L"TForm1");
    ASSERT_TRUE(form);
    ASSERT_TRUE(trace.WaitFor("page_shown"));
    EXPECT_EQ(server.Hits(site), 1);
    const auto auth = trace.Events("auth");
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(TraceField(auth[0], "is_proxy"), proxy ? "1" : "0");
    EXPECT_EQ(TraceField(auth[0], "host"), "127.0.0.1");
    EXPECT_EQ(TraceField(auth[0], "port"), std::to_string(server.port()));
    EXPECT_EQ(TraceField(auth[0], "realm"), proxy ? "Proxy" : "Relatorios");
    EXPECT_EQ(TraceField(auth[0], "ret"), "0");
    EXPECT_EQ(TraceField(auth[0], "prompt"), "0");
    EXPECT_EQ(FindTopLevel(app->pid(), L"#32770"), nullptr);
    EXPECT_EQ(TraceField(trace.Events("page_shown")[0], "title"), title);
    HWND view = FindDescendant(form, L"StandinTextView");
    ASSERT_TRUE(view);
    EXPECT_EQ(Utf8(WindowText(GetDlgItem(view, kTitleId))), title);
    CloseAsUser(form);
    EXPECT_EQ(app->WaitExit(), 0);
  }
}

// The runtime refuses the program's tasks: "Voltar" and a zoom step are not
// carried out, their tasks are given back unrun, and the debugger output
// says so for each; the page stays as it was. Once the runtime takes tasks
// again the window closes as usual.
TEST(FailurePaths, TasksTheRuntimeRefusesAreDroppedAndSaidSo) {
  ProgramOnServer p;
  p.server.Page("/", "<html><head><title>Inicio</title></head><body><a href='/dois'>Segunda</a></body></html>");
  p.server.Page("/dois", "<html><head><title>Segunda</title></head><body>Fim</body></html>");
  Hold refusing(L"STANDIN_CEF_REFUSE_TASKS");
  LaunchOptions options = StartWith(p.server.Url("/"), {p.trace.Env(), refusing.Env()});
  options.expectedErrors = {"TChromium.GoBack error : the runtime refused the task",
                            "TChromium.Zoom error : the runtime refused the task"};
  p.w = StartMainWindow(options);
  ASSERT_TRUE(p.w.form);
  ASSERT_TRUE(p.trace.WaitFor("after_created"));
  const std::string id = TraceField(p.trace.Events("after_created")[0], "id");
  ASSERT_TRUE(WaitUntil([&] { return (p.view = FindDescendant(p.w.area, L"StandinTextView")) != nullptr; }));
  ASSERT_TRUE(p.Painted(id, 1));
  ASSERT_TRUE(p.FollowLink(p.view, [](HWND view) { ClickCentre(GetDlgItem(view, kFirstLinkId)); }, "/dois"));
  ASSERT_TRUE(ShowsPage(p.trace, id, "Segunda"));

  ASSERT_TRUE(MakeForeground(p.w.form));
  ClickCentre(p.w.voltar);
  ASSERT_TRUE(p.trace.WaitFor("task_dropped", 1));
  ASSERT_TRUE(MakeForeground(p.w.form));
  PressKey(VK_OEM_PLUS, false, true);
  ASSERT_TRUE(p.trace.WaitFor("task_dropped", 2));
  const auto posts = p.trace.Events("post_task");
  ASSERT_EQ(posts.size(), 2u);
  for (const std::string& post : posts) EXPECT_EQ(TraceField(post, "ret"), "0") << post;
  EXPECT_EQ(p.w.app->DebugOutput(),
            (std::vector<std::string>{"TChromium.GoBack error : the runtime refused the task",
                                      "TChromium.Zoom error : the runtime refused the task"}));
  EXPECT_EQ(FindTopLevel(p.w.app->pid(), L"#32770"), nullptr);

  refusing.Release();
  EXPECT_EQ(p.Close(), 0);
  EXPECT_TRUE(p.trace.Events("go_back").empty());
  EXPECT_TRUE(p.trace.Events("set_zoom_level").empty());
  EXPECT_EQ(PageTitleOf(p.trace, id), "Segunda");
}

}  // namespace
