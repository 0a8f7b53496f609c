// The stand-in runtime with its text view, driven by a tiny embedder of our own
// (standin_host.exe) the way the program drives it: pages from a local server,
// links clicked with the mouse, the history, error pages, the renderer helper,
// credentials, pop-ups, printing and the runtime's threads, read from its
// windows and its trace.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

constexpr UINT kHostBack = WM_APP + 10;
constexpr UINT kHostPrint = WM_APP + 11;
constexpr int kTextId = 1, kTitleId = 2, kFirstLinkId = 1000;

std::wstring HostProgram() { return JoinPath(BuildDir(), L"standin-host\\standin_host.exe"); }

std::wstring ItemText(HWND parent, int id) { return WindowText(GetDlgItem(parent, id)); }

// The host with one text-view browser, and the view once it shows a page.
struct Host {
  Trace trace;
  std::unique_ptr<Process> process;
  HWND window = nullptr, view = nullptr;

  explicit Host(const std::wstring& args, std::vector<std::pair<std::wstring, std::wstring>> env = {}) {
    env.push_back(trace.Env());
    env.push_back({L"STANDIN_CEF_ENGINE", L"text"});
    process = Launch(HostProgram(), {args, L"", env});
    if (!process) return;
    window = WaitForTopLevel(process->pid(), L"StandinTestHost");
    if (window) WaitUntil([&] { return (view = FindDescendant(window, L"StandinTextView")) != nullptr; });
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
  // The browser window is a child of the host's window at the given bounds and styles.
  EXPECT_EQ(GetParent(host.view), host.window);
  LONG style = GetWindowLongW(host.view, GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP),
            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP);
  RECT client = ClientRectOf(host.window), view = RectInParent(host.view);
  EXPECT_EQ(view.right - view.left, client.right);
  EXPECT_EQ(view.bottom - view.top, client.bottom);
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
    DWORD renderer = std::stoul(start.substr(start.rfind(" pid=") + 5));  // the helper's, not ours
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
    auto process = Launch(HostProgram(), {c.args, L"", env});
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
    SCOPED_TRACE("client declines: no prompt, the 401 page");
    Host host(L"--decline-auth " + server.Url("/secret"));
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
  {
    SCOPED_TRACE("no answer from the client: the runtime's prompt, cancelled");
    Host host(server.Url("/secret"));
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
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "blocked by the client" : "allowed");
    Host host((blocked ? L"--block-popups " : L"") + server.Url("/"));
    ASSERT_TRUE(host.Shows(server.Url("/")));
    ASSERT_TRUE(MakeForeground(host.window));
    ClickCentre(host.Link(1));
    ASSERT_TRUE(host.trace.WaitFor("popup"));
    EXPECT_EQ(TraceField(host.trace.Events("popup")[0], "url"), Utf8(server.Url("/pop")));
    if (blocked) {
      EXPECT_EQ(FindTopLevel(host.process->pid(), L"StandinPopup"), nullptr);
    } else {
      HWND popup = WaitForTopLevel(host.process->pid(), L"StandinPopup");
      ASSERT_NE(popup, nullptr);
      EXPECT_TRUE(WaitUntil([&] { return WindowText(popup) == L"Janela nova"; }));
      EXPECT_EQ(GetParent(popup), nullptr);
    }
    // The embedder's browser still shows its own page, and is the only one.
    EXPECT_EQ(WindowText(host.view), server.Url("/"));
    EXPECT_EQ(host.trace.Events("after_created").size(), 1u);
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
  Host host(L"about:blank", {{L"STANDIN_CEF_READY_DELAY_MS", L"300"}});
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
  EXPECT_GE(std::stoll(ready) - std::stoll(init), 300);  // the asked-for delay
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
  auto process = Launch(HostProgram(), {L"about:blank", L"", {trace.Env(), {L"STANDIN_CEF_INIT_FAIL", L"1"}}});
  ASSERT_TRUE(process);
  EXPECT_EQ(process->WaitExit(), 2);
  auto init = trace.Events("initialize");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(TraceField(init[0], "ok"), "0");
  EXPECT_TRUE(trace.Events("context_ready").empty());
}

}  // namespace
