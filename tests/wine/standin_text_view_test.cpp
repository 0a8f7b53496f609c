// The stand-in runtime with its text view, driven by a tiny embedder of our own
// (standin_host.exe) the way the program drives it: pages from a local server,
// links clicked with the mouse, the history, error pages, the renderer helper,
// credentials, pop-ups, printing and the runtime's threads, read from its
// windows and its trace.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness/harness.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

constexpr UINT kHostBack = WM_APP + 10;
constexpr UINT kHostPrint = WM_APP + 11;

std::wstring HostProgram() { return JoinPath(BuildDir(), L"standin-host\\standin_host.exe"); }

std::wstring ItemText(HWND parent, int id) { return WindowText(GetDlgItem(parent, id)); }

// The host with one text-view browser, and the view once it shows a page.
struct Host {
  Trace trace;
  std::unique_ptr<Process> process;
  HWND window = nullptr, view = nullptr;

  explicit Host(const std::wstring& args, std::vector<std::pair<std::wstring, std::wstring>> env = {},
                std::vector<std::string> expectedProblems = {}, const std::wstring& program = HostProgram()) {
    env.push_back(trace.Env());
    env.push_back({L"STANDIN_CEF_ENGINE", L"text"});
    LaunchOptions options{args, JoinPath(BuildDir(), L"standin-host"), env};  // a folder of a usual length
    options.expectedProblems = std::move(expectedProblems);  // the misuse a test is about
    process = Launch(program, options);
    if (!process) return;
    window = WaitForTopLevel(process->pid(), L"StandinTestHost");
    // A runtime held before it is ready makes no view until the test lets it go on.
    const bool readyHeld = std::any_of(env.begin(), env.end(), [](const auto& v) { return v.first == kHoldReady; });
    if (!readyHeld) FindView();
  }
  // Waits for the browser's view.
  bool FindView() {
    return window && WaitUntil([&] { return (view = FindDescendant(window, L"StandinTextView")) != nullptr; });
  }
  // Waits until the view shows url (its window text); the page on show then.
  bool Shows(const std::wstring& url) {
    return view && WaitUntil([&] { return WindowText(view) == url; });
  }
  HWND Link(int index) const { return GetDlgItem(view, kFirstLinkId + index); }
  int Close() {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return process->WaitExit();
  }
};

// Whether a trace line was written on the process's first thread.
std::string MainFlag(const std::string& line) {
  size_t at = line.find(" main=");
  return at == std::string::npos ? "" : line.substr(at + 6, 1);
}

std::string HexText(HWND hwnd) {
  char text[32];
  snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
  return text;
}

// The position of the first line of event in the trace, or -1.
int Position(const std::vector<std::string>& lines, const std::string& event) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string word = " " + event;
    size_t at = line.find(word + " ");
    bool last = line.size() >= word.size() && line.compare(line.size() - word.size(), word.size(), word) == 0;
    if (at != std::string::npos || last) return static_cast<int>(i);
  }
  return -1;
}

// The renderer helper's process id from a helper_start line (its second pid=).
DWORD HelperPid(const std::string& start) { return std::stoul(start.substr(start.rfind(" pid=") + 5)); }

bool ProcessAlive(DWORD pid) {
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!h) return false;
  bool alive = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return alive;
}

const char kFirstPage[] =
    "<html><head><title>Relat&oacute;rio Mensal</title><style>p{color:red}</style></head>"
    "<body><h1>Vendas</h1><p>Total: 42 &amp; contando</p><script>var x=1;</script>"
    "<a href=\"/two\">Pr\xC3\xB3xima p\xC3\xA1gina</a> <a href=\"/pop\" target=\"_blank\">Janela</a>"
    "</body></html>";
const char kSecondPage[] = "<title>Segunda</title><p>Esta \xC3\xA9 a segunda.</p><a href=\"/\">In\xC3\xAD" "cio</a>";

TEST(StandinTextView, PageFromLocalServerShowsTitleTextAndLinks) {
  HttpServer server;
  server.Page("/", kFirstPage);
  Host host(server.Url("/"));
  ASSERT_TRUE(host.Shows(server.Url("/")));
  EXPECT_EQ(ItemText(host.view, kTitleId), L"Relat\u00f3rio Mensal");
  EXPECT_EQ(ItemText(host.view, kTextId), L"Vendas\nTotal: 42 & contando\nPr\u00f3xima p\u00e1gina Janela");
  EXPECT_EQ(WindowText(host.Link(0)), L"Pr\u00f3xima p\u00e1gina");
  EXPECT_EQ(WindowText(host.Link(1)), L"Janela");
  // The browser window is a child of the host's window at the given bounds and
  // styles, with the page's view filling it.
  HWND browser = GetParent(host.view);
  EXPECT_EQ(GetParent(browser), host.window);
  EXPECT_EQ(ClassName(browser), L"StandinBrowserWindow");
  const LONG childStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;
  EXPECT_EQ(GetWindowLongW(browser, GWL_STYLE) & childStyle, childStyle);
  EXPECT_EQ(GetWindowLongW(host.view, GWL_STYLE) & childStyle, childStyle);
  EXPECT_TRUE(WaitUntil([&] {
    RECT client = ClientRectOf(host.window), outer = RectInParent(browser), view = RectInParent(host.view);
    return EqualRect(&client, &outer) && EqualRect(&client, &view);
  }));
  EXPECT_EQ(host.Close(), 0);
}

TEST(StandinTextView, ClickedLinkOpensNextPageAndBackReturns) {
  HttpServer server;
  server.Page("/", kFirstPage);
  server.Page("/two", kSecondPage);
  Host host(server.Url("/"));
  ASSERT_TRUE(host.Shows(server.Url("/")));
  ASSERT_TRUE(MakeForeground(host.window));
  ClickCentre(host.Link(0));
  ASSERT_TRUE(host.Shows(server.Url("/two")));
  EXPECT_EQ(ItemText(host.view, kTitleId), L"Segunda");
  EXPECT_EQ(ItemText(host.view, kTextId), L"Esta \u00e9 a segunda.\nIn\u00edcio");
  auto browses = host.trace.Events("before_browse");
  ASSERT_EQ(browses.size(), 2u);
  EXPECT_EQ(TraceField(browses[1], "gesture"), "1");
  EXPECT_EQ(TraceField(browses[1], "url"), Utf8(server.Url("/two")));

  PostMessageW(host.window, kHostBack, 0, 0);
  ASSERT_TRUE(host.Shows(server.Url("/")));
  EXPECT_EQ(ItemText(host.view, kTitleId), L"Relat\u00f3rio Mensal");
  // On the first page, back does nothing.
  PostMessageW(host.window, kHostBack, 0, 0);
  ASSERT_TRUE(host.trace.WaitFor("can_go_back", 2));
  EXPECT_EQ(TraceField(host.trace.Events("can_go_back")[1], "ret"), "0");
  EXPECT_EQ(host.trace.Events("go_back").size(), 1u);
  EXPECT_EQ(WindowText(host.view), server.Url("/"));
  EXPECT_EQ(server.Hits("/"), 1);  // back shows the page kept in the history
  EXPECT_EQ(host.Close(), 0);
}

struct ShownCase {
  const char* name;
  std::wstring url;
  std::wstring title, text;  // text: a prefix of what the view shows
};

TEST(StandinTextView, AddressesThatAreNotServedPages) {
  const ShownCase cases[] = {
      {"blank", L"about:blank", L"", L""},
      {"refused connection", L"http://127.0.0.1:1/", L"Erro",
       L"N\u00e3o foi poss\u00edvel abrir http://127.0.0.1:1/\n"},
      {"unknown scheme", L"ftp://127.0.0.1/x", L"Erro", L"N\u00e3o foi poss\u00edvel abrir ftp://127.0.0.1/x\n"},
      {"not an address", L"relatorio", L"Erro", L"N\u00e3o foi poss\u00edvel abrir relatorio\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(c.url);
    ASSERT_TRUE(host.Shows(c.url));
    EXPECT_EQ(ItemText(host.view, kTitleId), c.title);
    std::wstring text = ItemText(host.view, kTextId);
    EXPECT_EQ(text.substr(0, c.text.size()), c.text) << Utf8(text);
    EXPECT_EQ(host.Close(), 0);
  }
}

TEST(StandinTextView, ServerErrorPagesAreShownAsTheyCame) {
  HttpServer server;
  server.Route("/missing", {404, "text/html", "<title>N&atilde;o achado</title>sem isso", {}});
  server.Route("/plain", {200, "text/plain; charset=iso-8859-1", "a\xE7\xE3o\r\n<b>", {}});
  Host host(server.Url("/missing"));
  ASSERT_TRUE(host.Shows(server.Url("/missing")));
  EXPECT_EQ(ItemText(host.view, kTitleId), L"N\u00e3o achado");
  EXPECT_EQ(host.Close(), 0);
  Host plain(server.Url("/plain"));
  ASSERT_TRUE(plain.Shows(server.Url("/plain")));
  EXPECT_EQ(ItemText(plain.view, kTextId), L"a\u00e7\u00e3o\n<b>");
  EXPECT_EQ(plain.Close(), 0);
}

TEST(StandinTextView, RendererHelperLivesWithItsBrowserProcess) {
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "browser process killed" : "browser process closed");
    Host host(L"about:blank");
    ASSERT_TRUE(host.Shows(L"about:blank"));
    ASSERT_TRUE(host.trace.WaitFor("helper_start"));
    std::string start = host.trace.Events("helper_start")[0];
    DWORD renderer = HelperPid(start);
    ASSERT_TRUE(host.trace.WaitFor("helper_begin"));
    std::string begin = host.trace.Events("helper_begin")[0];
    EXPECT_EQ(TraceField(begin, "pid"), std::to_string(renderer));
    EXPECT_NE(begin.find("|--type=renderer|--standin-parent=" + std::to_string(host.process->pid())),
              std::string::npos);
    EXPECT_TRUE(ProcessAlive(renderer));
    if (killed) host.process->Kill();
    else EXPECT_EQ(host.Close(), 0);
    EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(renderer); }));
  }
}

TEST(StandinTextView, HelperStartsReturnTheirExitCode) {
  struct Case {
    const char* name;
    std::wstring args;
    std::wstring exitEnv;
    int code;
  } cases[] = {
      {"gpu helper", L"--type=gpu-process", L"", 0},
      {"exit code asked for", L"--TYPE=utility", L"7", 7},
      {"renderer without a browser process", L"--type=renderer", L"3", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trace trace;
    std::vector<std::pair<std::wstring, std::wstring>> env{trace.Env()};
    if (!c.exitEnv.empty()) env.push_back({L"STANDIN_CEF_HELPER_EXIT", c.exitEnv});
    auto process = Launch(HostProgram(), {.args = c.args, .env = env, .expectShutdown = false});  // a helper
    ASSERT_TRUE(process);
    EXPECT_EQ(process->WaitExit(), c.code);
    auto lines = trace.Events("execute_process");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(TraceField(lines[0], "ret"), std::to_string(c.code));
    EXPECT_TRUE(trace.Events("initialize").empty());
  }
}

TEST(StandinTextView, CredentialsRequestDeclinedOrPrompted) {
  HttpServer server;
  server.Route("/secret", {401, "text/html", "<title>Acesso negado</title>Sem acesso.",
                           {"WWW-Authenticate: Basic realm=\"Relatorios\""}});
  {
    SCOPED_TRACE("client declines, the runtime's prompt switched off: no prompt, the 401 page");
    Host host(L"--decline-auth --disable-chrome-login-prompt " + server.Url("/secret"));
    ASSERT_TRUE(host.Shows(server.Url("/secret")));
    EXPECT_EQ(ItemText(host.view, kTitleId), L"Acesso negado");
    auto auth = host.trace.Events("auth");
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(TraceField(auth[0], "ret"), "0");
    EXPECT_EQ(TraceField(auth[0], "prompt"), "0");
    EXPECT_EQ(TraceField(auth[0], "realm"), "Relatorios");
    EXPECT_EQ(FindTopLevel(host.process->pid(), L"#32770"), nullptr);
    EXPECT_EQ(host.Close(), 0);
  }
  for (const wchar_t* args : {L"", L"--decline-auth "}) {
    SCOPED_TRACE(Utf8(args) + "(no answer, or declined with the prompt on): the runtime's prompt, cancelled");
    Host host(args + server.Url("/secret"));
    HWND prompt = WaitForTopLevel(host.process->pid(), L"#32770");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(WindowText(prompt), L"Autentica\u00e7\u00e3o necess\u00e1ria");
    PostMessageW(prompt, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(host.Shows(server.Url("/secret")));
    EXPECT_EQ(ItemText(host.view, kTitleId), L"Acesso negado");
    EXPECT_EQ(host.Close(), 0);
  }
}

TEST(StandinTextView, PopupOpensInRuntimeWindowOrIsBlocked) {
  HttpServer server;
  server.Page("/", kFirstPage);
  server.Page("/pop", "<title>Janela nova</title>Conte\xC3\xBA" "do");
  // on_before_popup's client comes with a reference the embedder must
  // release: one that keeps it is told at the end of its process.
  struct PopupCase {
    const char* name;
    const wchar_t* args;
    std::vector<std::string> expectedProblems;
  };
  for (const PopupCase& c : {PopupCase{"allowed", L"", {}}, PopupCase{"blocked by the client", L"--block-popups ", {}},
                             PopupCase{"blocked, the client's reference kept", L"--block-popups --keep-popup-client ",
                                       {"program_object_kept object=cef_client_t"}}}) {
    SCOPED_TRACE(c.name);
    const bool blocked = *c.args != L'\0';
    Host host(c.args + server.Url("/"), {}, c.expectedProblems);
    ASSERT_TRUE(host.Shows(server.Url("/")));
    ASSERT_TRUE(MakeForeground(host.window));
    ClickCentre(host.Link(1));
    ASSERT_TRUE(host.trace.WaitFor("popup"));
    EXPECT_EQ(TraceField(host.trace.Events("popup")[0], "url"), Utf8(server.Url("/pop")));
    // Allowed, the pop-up is a browser of its own in a top-level window of the
    // runtime's, reported to the opener's client.
    if (blocked) {
      EXPECT_EQ(host.trace.Events("after_created").size(), 1u);
    } else {
      ASSERT_TRUE(host.trace.WaitFor("after_created", 2));
      EXPECT_EQ(TraceField(host.trace.Events("after_created")[1], "popup"), "1");
      HWND popup = reinterpret_cast<HWND>(
          std::stoull(TraceField(host.trace.Events("after_created")[1], "hwnd"), nullptr, 16));
      EXPECT_TRUE(WaitUntil([&] { return WindowText(popup) == L"Janela nova"; }));
      EXPECT_EQ(GetParent(popup), nullptr);
      // This embedder closes only its own browser: the user closes the
      // pop-up, so that no browser is left at cef_shutdown.
      PostMessageW(popup, WM_CLOSE, 0, 0);
      ASSERT_TRUE(host.trace.WaitFor("before_close"));
    }
    // The embedder's browser still shows its own page.
    EXPECT_EQ(WindowText(host.view), server.Url("/"));
    EXPECT_EQ(host.Close(), 0);
  }
}

// Cancels whatever the print dialog shows: with no printer installed, Wine's
// print dialog first says so in a message box (OK) and then gives up; with a
// printer, the dialog itself is cancelled. True once the runtime has reported
// the dialog's outcome.
bool DismissPrintDialogs(const Host& host) {
  for (HWND dialog : TopLevelWindows(host.process->pid())) {
    if (ClassName(dialog) != L"#32770" || !IsWindowVisible(dialog)) continue;
    if (GetDlgItem(dialog, 0xFFFF)) PressOk(dialog);
    else PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  }
  return !host.trace.Events("print_dialog").empty();
}

TEST(StandinTextView, PrintShowsTheDialogAndCancelPrintsNothing) {
  Host host(L"about:blank");
  ASSERT_TRUE(host.Shows(L"about:blank"));
  PostMessageW(host.window, kHostPrint, 0, 0);
  ASSERT_NE(WaitForTopLevel(host.process->pid(), L"#32770"), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return DismissPrintDialogs(host); }, 15000, 200));
  ASSERT_TRUE(host.trace.WaitFor("print_dialog"));
  EXPECT_EQ(TraceField(host.trace.Events("print_dialog")[0], "confirmed"), "0");
  EXPECT_EQ(host.Close(), 0);
}

// A second print request while the print dialog is open (the dialog's loop
// runs the runtime's tasks) opens no second dialog.
TEST(StandinTextView, PrintWhileTheDialogIsOpenOpensNoSecond) {
  Host host(L"about:blank");
  ASSERT_TRUE(host.Shows(L"about:blank"));
  PostMessageW(host.window, kHostPrint, 0, 0);
  ASSERT_NE(WaitForTopLevel(host.process->pid(), L"#32770"), nullptr);
  PostMessageW(host.window, kHostPrint, 0, 0);
  ASSERT_TRUE(host.trace.WaitFor("print_busy"));
  size_t dialogs = 0;
  for (HWND dialog : TopLevelWindows(host.process->pid()))
    dialogs += ClassName(dialog) == L"#32770" && IsWindowVisible(dialog);
  EXPECT_EQ(dialogs, 1u);
  EXPECT_TRUE(WaitUntil([&] { return DismissPrintDialogs(host); }, 15000, 200));
  EXPECT_EQ(host.trace.Events("print_dialog").size(), 1u);
  EXPECT_EQ(host.Close(), 0);
}

TEST(StandinTextView, ThreadsAndLifecycleInTheTrace) {
  Hold readiness(kHoldReady);
  Host host(L"about:blank", {readiness.Env()});
  ASSERT_TRUE(host.trace.WaitFor("ready_held"));
  ASSERT_TRUE(host.trace.WaitFor("initialize"));
  EXPECT_TRUE(host.trace.Events("context_ready").empty()) << "reported ready while held";
  readiness.Release();
  ASSERT_TRUE(host.FindView());
  ASSERT_TRUE(host.Shows(L"about:blank"));
  EXPECT_EQ(host.Close(), 0);
  auto one = [&](const char* event) {
    auto lines = host.trace.Events(event);
    EXPECT_EQ(lines.size(), 1u) << event;
    return lines.empty() ? std::string() : lines[0];
  };
  std::string init = one("initialize"), ready = one("context_ready"), created = one("after_created"),
              closing = one("before_close"), shutdown = one("shutdown"), done = one("shutdown_done");
  EXPECT_EQ(MainFlag(init), "1");
  EXPECT_EQ(TraceField(init, "ok"), "1");
  const auto lines = host.trace.Lines();
  EXPECT_LT(IndexOfEvent(lines, "initialize"), IndexOfEvent(lines, "context_ready"));
  for (const auto& ui : {ready, created, closing}) {
    EXPECT_EQ(MainFlag(ui), "0");
    EXPECT_EQ(TraceField(ui, "tid"), TraceField(ready, "tid"));
  }
  EXPECT_EQ(MainFlag(shutdown), "1");
  EXPECT_EQ(TraceField(shutdown, "browsers_left"), "0");
  EXPECT_FALSE(done.empty());
}

TEST(StandinTextView, FailingInitializeStartsNothing) {
  Trace trace;
  auto process = Launch(HostProgram(), {.args = L"about:blank",
                                        .env = {trace.Env(), {L"STANDIN_CEF_INIT_FAIL", L"1"}},
                                        .expectShutdown = false});
  ASSERT_TRUE(process);
  EXPECT_EQ(process->WaitExit(), 2);
  auto init = trace.Events("initialize");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(TraceField(init[0], "ok"), "0");
  EXPECT_TRUE(trace.Events("context_ready").empty());
}


// A helper ends with its browser process even when that process is killed
// while the helper is still starting, and its id is at once taken by another
// process: the helper waits on the process itself, not on an id.
TEST(StandinTextView, RendererHelperEndsWhenItsBrowserProcessIsKilledEarly) {
  struct Case {
    const char* name;
    std::wstring program, args;
  } cases[] = {
      {"the stand-in's host", HostProgram(), L"about:blank"},
      {"the program", Program(), L"about:blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trace trace;
    LaunchOptions options{c.args, L"", {trace.Env(), {L"STANDIN_CEF_ENGINE", L"text"}}};
    auto browserProcess = Launch(c.program, options);
    ASSERT_TRUE(browserProcess);
    ASSERT_TRUE(trace.WaitFor("helper_start"));
    HANDLE helper = OpenProcess(SYNCHRONIZE, FALSE, HelperPid(trace.Events("helper_start")[0]));
    ASSERT_NE(helper, nullptr);
    browserProcess->Kill();
    browserProcess.reset();  // its id is free now
    // Others start at once (one of them may get the ended process's id).
    Host next(L"about:blank");
    EXPECT_TRUE(next.Shows(L"about:blank"));
    EXPECT_EQ(WaitForSingleObject(helper, Scaled(15000)), WAIT_OBJECT_0) << "the helper outlived its browser process";
    CloseHandle(helper);
    EXPECT_EQ(next.Close(), 0);
  }
}

TEST(StandinTextView, RendererHelperStartsFromAFolderDeeperThanMaxPath) {
  ScratchDir scratch;
  std::wstring dir = scratch.path();
  while (dir.size() <= 300) {
    dir += L"\\pasta-com-um-nome-longo-de-relatorios";
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + dir).c_str(), nullptr)) << GetLastError();
  }
  std::wstring hostFolder = JoinPath(BuildDir(), L"standin-host");
  for (const wchar_t* file : {L"standin_host.exe", L"libcef.dll"})
    ASSERT_TRUE(CopyFileW(JoinPath(hostFolder, file).c_str(), (L"\\\\?\\" + JoinPath(dir, file)).c_str(), FALSE));
  // Started by its short name (a process cannot be started from a longer
  // path here), the host still lives in the deep folder.
  std::wstring longPath = L"\\\\?\\" + JoinPath(dir, L"standin_host.exe");
  std::wstring shortPath(GetShortPathNameW(longPath.c_str(), nullptr, 0), L'\0');
  shortPath.resize(GetShortPathNameW(longPath.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size())));
  // Some Wine builds (32-bit) cannot start a program from a folder this deep
  // even by its short name: nothing here can show the helper's start then.
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  std::wstring probe = L"\"" + shortPath.substr(4) + L"\"";
  if (!CreateProcessW(shortPath.substr(4).c_str(), probe.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                      nullptr, nullptr, &si, &pi))
    GTEST_SKIP() << "this Wine cannot start a program from the deep folder (error " << GetLastError() << ")";
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, Scaled(10000));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  Host host(L"about:blank", {}, {}, shortPath.substr(4));
  ASSERT_TRUE(host.Shows(L"about:blank"));
  ASSERT_TRUE(host.trace.WaitFor("helper_start"));
  EXPECT_EQ(host.trace.Events("helper_start")[0].find("failed="), std::string::npos);
  ASSERT_TRUE(host.trace.WaitFor("helper_begin"));
  std::string begin = host.trace.Events("helper_begin")[0];
  EXPECT_NE(begin.find("|--type=renderer"), std::string::npos) << begin;
  EXPECT_EQ(host.Close(), 0);
  RemoveTree(L"\\\\?\\" + scratch.path());
}

// ---- the runtime's C interface as an embedder meets it --------------------------

TEST(StandinInterface, ReferenceProblemsOfTheEmbedderShowInTheBalance) {
  struct Case {
    const char* name;
    std::wstring option;
    std::string leaks, underflows, problem;
    std::vector<std::string> found;  // what the run's own check finds
  } cases[] = {
      {"balanced", L"", "0", "0", "", {}},
      {"a browser reference kept", L"--leak ", "1", "0", "ref_leak",
       {"ref_leak object=cef_browser_t", "references out of balance"}},
      {"a browser released once too often", L"--underflow ", "0", "1", "ref_underflow",
       {"ref_underflow object=cef_browser_t", "references out of balance",
        "use_after_release object=cef_browser_t member=add_ref"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(c.option + L"about:blank", {}, c.found);
    ASSERT_TRUE(host.Shows(L"about:blank"));
    EXPECT_EQ(host.Close(), 0) << "no crash, whatever the embedder did";
    auto balance = host.trace.Events("refs_balance");
    ASSERT_EQ(balance.size(), 1u);
    EXPECT_EQ(TraceField(balance[0], "leaks"), c.leaks);
    EXPECT_EQ(TraceField(balance[0], "underflows"), c.underflows);
    EXPECT_EQ(TraceField(balance[0], "held"), "0");
    if (!c.problem.empty()) {
      auto problems = host.trace.Events(c.problem);
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_EQ(TraceField(problems[0], "object"), "cef_browser_t");
    }
  }
}

TEST(StandinInterface, DoCloseDecidesWhetherTheTopLevelWindowIsAskedToClose) {
  struct Case {
    const char* name;
    std::wstring option;
    std::string ret;
    bool wmClosePosted;
  } cases[] = {
      {"no do_close", L"", "-1", true},
      {"do_close answers 0", L"--do-close=0 ", "0", true},
      {"do_close answers 1: the browser goes with the embedder's window", L"--do-close=1 ", "1", false},
      {"do_close destroys the browser window and answers 1", L"--do-close=destroy ", "1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Destroying the window inside do_close is the misuse the runtime records
    // (the run's own check must find it).
    const bool misuse = c.option == L"--do-close=destroy ";
    Host host(c.option + L"about:blank", {},
              misuse ? std::vector<std::string>{"misuse what=close_inside_do_close"} : std::vector<std::string>{});
    ASSERT_TRUE(host.Shows(L"about:blank"));
    EXPECT_EQ(host.Close(), 0);
    auto lines = host.trace.Lines();
    EXPECT_EQ(host.trace.Events("misuse").size(), misuse ? 1u : 0u);
    if (misuse) EXPECT_EQ(TraceField(host.trace.Events("misuse")[0], "what"), "close_inside_do_close");
    auto doClose = host.trace.Events("do_close");
    ASSERT_EQ(doClose.size(), 1u);
    EXPECT_EQ(TraceField(doClose[0], "ret"), c.ret);
    EXPECT_EQ(host.trace.Events("host_wm_close").size(), c.wmClosePosted ? 2u : 1u);
    auto posted = host.trace.Events("wm_close_posted");
    ASSERT_EQ(posted.size(), c.wmClosePosted ? 1u : 0u);
    if (c.wmClosePosted) {
      EXPECT_EQ(TraceField(posted[0], "hwnd"), HexText(host.window)) << "the top-level window";
    }
    // The browser goes with its window, before the runtime shuts down.
    int closeAt = Position(lines, "close_browser"), doCloseAt = Position(lines, "do_close"),
        beforeCloseAt = Position(lines, "before_close"), destroyedAt = Position(lines, "browser_destroyed"),
        shutdownAt = Position(lines, "shutdown");
    EXPECT_GE(closeAt, 0);
    EXPECT_LT(closeAt, doCloseAt);
    EXPECT_LT(closeAt, beforeCloseAt);
    // (A do_close that destroys the window sees the browser go inside the call.)
    if (c.option != L"--do-close=destroy ") EXPECT_LT(doCloseAt, beforeCloseAt);
    EXPECT_LT(beforeCloseAt, destroyedAt);
    EXPECT_LT(destroyedAt, shutdownAt);
    EXPECT_EQ(TraceField(lines[shutdownAt], "browsers_left"), "0");
    EXPECT_EQ(MainFlag(lines[beforeCloseAt]), "0") << "on the UI thread";
    EXPECT_TRUE(host.trace.Events("unfilled_member").empty());
  }
}

TEST(StandinInterface, ShutdownDestroysABrowserLeftOpenAndReleasesTasksThatNeverRan) {
  Host host(L"--leave-browser --task-at-close about:blank", {}, {"browsers were left at cef_shutdown"});  // on purpose
  ASSERT_TRUE(host.Shows(L"about:blank"));
  EXPECT_EQ(host.Close(), 0);
  auto lines = host.trace.Lines();
  int shutdownAt = Position(lines, "shutdown"), beforeCloseAt = Position(lines, "before_close"),
      doneAt = Position(lines, "shutdown_done");
  ASSERT_GE(shutdownAt, 0);
  EXPECT_EQ(TraceField(lines[shutdownAt], "browsers_left"), "1");
  EXPECT_LT(shutdownAt, beforeCloseAt);
  EXPECT_LT(beforeCloseAt, doneAt);
  EXPECT_EQ(MainFlag(lines[beforeCloseAt]), "0") << "on the UI thread, while the main thread waits";
  EXPECT_TRUE(host.trace.Events("do_close").empty());
  // A task taken while the browser closed at shutdown never runs, and one
  // posted after shutdown is refused: both are released.
  auto tasks = host.trace.Events("host_task");
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(TraceField(tasks[0], "when"), "before_close");
  EXPECT_EQ(TraceField(tasks[0], "posted"), "1");
  EXPECT_EQ(TraceField(tasks[1], "when"), "after_shutdown");
  EXPECT_EQ(TraceField(tasks[1], "posted"), "0");
  EXPECT_TRUE(host.trace.Events("host_task_ran").empty());
  EXPECT_EQ(host.trace.Events("task_dropped").size(), 2u);
  EXPECT_EQ(host.trace.Events("host_task_released").size(), 2u);
}

// cef_shutdown on a thread other than cef_initialize's returns at once and
// shuts nothing down: the embedder's own call on the right thread then does.
TEST(StandinInterface, ShutdownFromAnotherThreadDoesNothing) {
  Host host(L"--shutdown-on-thread about:blank", {}, {"misuse what=shutdown_on_other_thread"});
  ASSERT_TRUE(host.Shows(L"about:blank"));
  EXPECT_EQ(host.Close(), 0);
  auto lines = host.trace.Lines();
  const int misuseAt = Position(lines, "misuse"), returnedAt = Position(lines, "host_shutdown_thread_returned"),
            shutdownAt = Position(lines, "shutdown");
  ASSERT_GE(misuseAt, 0);
  EXPECT_LT(misuseAt, returnedAt);
  EXPECT_LT(returnedAt, shutdownAt) << "nothing was shut down before the embedder's own call";
  EXPECT_EQ(host.trace.Events("shutdown").size(), 1u);
}

TEST(StandinInterface, SwitchesAsTheRuntimeSeesThem) {
  Host host(L"--add-switches --disable-gpu=user --LANG=pt-BR about:blank");
  ASSERT_TRUE(host.Shows(L"about:blank"));
  ASSERT_TRUE(host.trace.WaitFor("helper_begin"));
  EXPECT_EQ(host.Close(), 0);
  auto seen = host.trace.Events("command_line");
  ASSERT_EQ(seen.size(), 2u);  // the browser process, then its renderer
  std::string browser = TraceField(seen[0], "pid") == std::to_string(host.process->pid()) ? seen[0] : seen[1];
  std::string renderer = browser == seen[0] ? seen[1] : seen[0];
  EXPECT_EQ(TraceField(browser, "type"), "");
  // The embedder's switch replaced the user's; names in lower case.
  EXPECT_EQ(TraceField(browser, "switches"), "add-switches|lang=pt-BR|disable-gpu|host-added=yes");
  auto hostSeen = host.trace.Events("host_command_line");
  ASSERT_EQ(hostSeen.size(), 2u);
  std::string inBrowser = TraceField(hostSeen[0], "null_type") == "1" ? hostSeen[0] : hostSeen[1];
  EXPECT_EQ(TraceField(inBrowser, "has_lang"), "1");
  EXPECT_EQ(TraceField(inBrowser, "lang"), "pt-BR");
  // The helper's application call names its type, and it gets none of the embedder's switches.
  EXPECT_EQ(TraceField(renderer, "type"), "renderer");
  EXPECT_EQ(TraceField(renderer, "switches").rfind("type=renderer|standin-parent=", 0), 0u);
  EXPECT_EQ(TraceField(renderer, "switches").find("host-added"), std::string::npos);
}

TEST(StandinInterface, MembersASimpleEmbedderNeverCallsAreRecorded) {
  Host host(L"--call-unexpected about:blank", {},  // the misuse this test looks for
            {"unexpected_call object=cef_browser_t member=reload_ignore_cache",
             "unexpected_call object=cef_browser_host_t member=get_default_zoom_level",
             "unexpected_call object=cef_frame_t member=get_v8context"});
  ASSERT_TRUE(host.Shows(L"about:blank"));
  EXPECT_EQ(host.Close(), 0);
  std::vector<std::string> calls;
  for (const auto& line : host.trace.Events("unexpected_call"))
    calls.push_back(TraceField(line, "object") + "." + TraceField(line, "member"));
  EXPECT_EQ(calls, (std::vector<std::string>{"cef_browser_t.reload_ignore_cache",
                                             "cef_browser_host_t.get_default_zoom_level", "cef_frame_t.get_v8context"}));
  auto answers = host.trace.Events("host_unexpected_answers");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(TraceField(answers[0], "zoom"), "0");
  EXPECT_EQ(TraceField(answers[0], "v8context"), "0");
  EXPECT_EQ(TraceField(answers[0], "url"), "1") << "what it uses does the real thing";
}

}  // namespace
