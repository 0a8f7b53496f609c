// "Voltar" and "Imprimir" clicked with the mouse on real pages of a local
// server, read from the stand-in's text view (window text = address on show,
// Static 2 = title, Statics 1000+ = links) and its trace.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

constexpr int kTitleId = 2, kFirstLinkId = 1000;

const char kFirstPage[] =
    "<title>Inicio</title><p>Relat\xC3\xB3rios do m\xC3\xAAs</p><a href=\"/dois\">Segunda</a>";
const char kSecondPage[] =
    "<title>Segunda</title><p>Detalhe</p><a href=\"/janela\" target=\"_blank\">Janela</a>";
const char kPopupPage[] = "<title>Janela nova</title><a href=\"/janela2\">Adiante</a>";
const char kPopupNextPage[] = "<title>Janela adiante</title><p>Fim</p>";

// A text view (the main window's browser or a pop-up's).
struct View {
  HWND hwnd = nullptr;
  std::wstring Url() const { return WindowText(hwnd); }
  std::wstring Title() const { return WindowText(GetDlgItem(hwnd, kTitleId)); }
  HWND Link(int index) const { return GetDlgItem(hwnd, kFirstLinkId + index); }
  // Waits until the view shows url: the page has been loaded and drawn.
  bool Shows(const std::wstring& url) const {
    return hwnd && WaitUntil([&] { return Url() == url; });
  }
};

// The common print dialog opened by the runtime, and Wine's "no printer
// installed" message box that it shows first when there is no printer.
struct PrintDialog {
  HWND dialog = nullptr;
  HWND noPrinterBox = nullptr;
};

constexpr int kPrinterNameCombo = 1139;  // the dialog's printer list

// Waits until the print dialog of pid is on screen, or hidden behind its box.
PrintDialog WaitForPrintDialog(DWORD pid) {
  PrintDialog found;
  WaitUntil([&] {
    found = {};
    for (HWND window : TopLevelWindows(pid)) {
      if (ClassName(window) != L"#32770") continue;
      if (GetDlgItem(window, kPrinterNameCombo)) found.dialog = window;
      else if (GetDlgItem(window, 0xFFFF) && IsWindowVisible(window)) found.noPrinterBox = window;
    }
    return found.dialog && (IsWindowVisible(found.dialog) || found.noPrinterBox);
  });
  return found;
}

// Cancels the dialog as the user would (Escape), or confirms the box (Enter).
void Dismiss(const PrintDialog& print) {
  HWND front = print.noPrinterBox ? print.noPrinterBox : print.dialog;
  EXPECT_TRUE(MakeForeground(front));
  PressKey(print.noPrinterBox ? VK_RETURN : VK_ESCAPE);
}

// The program on the first page of a local server, with the browser created.
struct App {
  HttpServer server;
  Trace trace;
  MainWindow w;
  View main;

  explicit App(EnvVars extraEnv = {}) {
    server.Page("/", kFirstPage);
    server.Page("/dois", kSecondPage);
    server.Page("/janela", kPopupPage);
    server.Page("/janela2", kPopupNextPage);
    extraEnv.push_back(trace.Env());
    w = StartMainWindow(StartWith(server.Url("/"), extraEnv));
  }
  // The browser's view, once it shows the first page.
  bool Ready() {
    if (!w.form) return false;
    WaitUntil([&] { return (main.hwnd = FindDescendant(w.area, L"StandinTextView")) != nullptr; });
    return main.Shows(server.Url("/"));
  }
  std::string BrowserId() const {
    auto created = trace.Events("after_created");
    return created.empty() ? "" : TraceField(created[0], "id");
  }
  bool NoMessageBox() const { return FindTopLevel(w.app->pid(), L"#32770") == nullptr; }
  // A real click on a window of the program, with its top-level window in front.
  void Click(HWND window) {
    EXPECT_TRUE(MakeForeground(GetAncestor(window, GA_ROOT)));
    ClickCentre(window);
  }
  int Close() {
    CloseAsUser(w.form);
    return w.app->WaitExit();
  }
};

// After a link followed inside the window, "Voltar" shows the page before;
// on the first page it asks, finds no earlier page and leaves everything as it is.
TEST(CommandsBack, ReturnsToThePageBeforeAndDoesNothingOnTheFirst) {
  App app;
  ASSERT_TRUE(app.Ready());
  app.Click(app.main.Link(0));
  ASSERT_TRUE(app.main.Shows(app.server.Url("/dois")));
  EXPECT_EQ(app.main.Title(), L"Segunda");

  app.Click(app.w.voltar);
  ASSERT_TRUE(app.main.Shows(app.server.Url("/")));
  EXPECT_EQ(app.main.Title(), L"Inicio");
  ASSERT_EQ(app.trace.Events("go_back").size(), 1u);
  EXPECT_EQ(TraceField(app.trace.Events("go_back")[0], "id"), app.BrowserId());

  app.Click(app.w.voltar);
  ASSERT_TRUE(app.trace.WaitFor("can_go_back", 2));
  EXPECT_EQ(TraceField(app.trace.Events("can_go_back")[1], "ret"), "0");
  EXPECT_EQ(app.trace.Events("go_back").size(), 1u);
  EXPECT_EQ(app.main.Url(), app.server.Url("/"));
  EXPECT_EQ(app.main.Title(), L"Inicio");
  EXPECT_TRUE(IsWindowEnabled(app.w.voltar));
  EXPECT_TRUE(app.NoMessageBox());
  EXPECT_EQ(app.Close(), 0);
}

// "Imprimir" opens the runtime's print dialog for the main window; cancelled,
// it prints nothing and the program goes on. With no printer installed, Wine's
// dialog only says so in a message box: the trace still shows the request
// reaching the runtime's print dialog, and nothing printed.
TEST(CommandsPrint, OpensThePrintDialogAndCancelPrintsNothing) {
  App app;
  ASSERT_TRUE(app.Ready());
  app.Click(app.w.imprimir);
  ASSERT_TRUE(app.trace.WaitFor("print"));
  EXPECT_EQ(TraceField(app.trace.Events("print")[0], "id"), app.BrowserId());

  const PrintDialog print = WaitForPrintDialog(app.w.app->pid());
  ASSERT_TRUE(print.dialog) << "no print dialog";
  EXPECT_EQ(GetWindow(print.dialog, GW_OWNER), app.w.form);
  EXPECT_FALSE(IsWindowEnabled(app.w.form)) << "the dialog is modal to the main window";
  Dismiss(print);
  ASSERT_TRUE(app.trace.WaitFor("print_dialog"));
  EXPECT_EQ(TraceField(app.trace.Events("print_dialog")[0], "confirmed"), "0");
  EXPECT_TRUE(WaitUntil([&] { return app.NoMessageBox(); }));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(app.w.form) != FALSE; }));
  EXPECT_EQ(app.trace.Events("print").size(), 1u);
  EXPECT_EQ(app.main.Url(), app.server.Url("/"));
  EXPECT_EQ(app.Close(), 0);
}

// With no printer to be found (the print system out of reach), the print
// dialog only says so in its message box. Closing the window meanwhile (from
// the taskbar: the window itself is disabled under the box) cancels the box
// and ends the program at once, the box gone first. (The suite installs a
// printer: this runs where the print system cannot be reached, e.g. with
// CUPS_SERVER naming no server in the environment of the whole run.)
TEST(CommandsPrint, ClosingWhileTheNoPrinterBoxShowsEndsPromptly) {
  App app(EnvVars{{L"CUPS_SERVER", L"/nonexistent/cups.sock"}});
  ASSERT_TRUE(app.Ready());
  app.Click(app.w.imprimir);
  ASSERT_TRUE(app.trace.WaitFor("print"));
  // The first of the two on screen: the box, or the dialog when a printer is found.
  HWND box = nullptr, dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND window : TopLevelWindows(app.w.app->pid())) {
      if (ClassName(window) != L"#32770" || !IsWindowVisible(window)) continue;
      if (GetDlgItem(window, kPrinterNameCombo)) dialog = window;
      else if (GetDlgItem(window, 0xFFFF)) box = window;
    }
    return box || dialog;
  }));
  if (!box) {
    Dismiss({dialog, nullptr});
    GTEST_SKIP() << "a printer was found all the same";
  }
  PostMessageW(app.w.form, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.w.app->WaitExit(15000), 0) << "the close waited for the box";
  auto dialogs = app.trace.Events("print_dialog"), closes = app.trace.Events("before_close");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(TraceField(dialogs[0], "confirmed"), "0");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_LT(std::stoll(dialogs[0]), std::stoll(closes[0])) << "the box was gone before the close";
}

// A page opens a pop-up, which goes a page further in its own window: the
// pop-up is a browser of its own (the runtime's top-level window, reported to
// the program), and the commands still act on the main window's browser only,
// while the pop-up is open and after the user closed it. "Voltar" on the main
// window's first page leaves the pop-up (which could go back) where it is.
TEST(CommandsPopup, CommandsActOnTheMainWindowNeverOnThePopup) {
  App app;
  ASSERT_TRUE(app.Ready());
  app.Click(app.main.Link(0));
  ASSERT_TRUE(app.main.Shows(app.server.Url("/dois")));
  app.Click(app.main.Link(0));
  ASSERT_TRUE(app.trace.WaitFor("after_created", 2));
  const std::string popupLine = app.trace.Events("after_created")[1];
  EXPECT_EQ(TraceField(popupLine, "popup"), "1");
  HWND popup = reinterpret_cast<HWND>(std::stoull(TraceField(popupLine, "hwnd"), nullptr, 16));
  ASSERT_TRUE(IsWindow(popup));
  EXPECT_EQ(GetParent(popup), nullptr);
  View popupView;
  ASSERT_TRUE(WaitUntil([&] { return (popupView.hwnd = FindDescendant(popup, L"StandinTextView")) != nullptr; }));
  ASSERT_TRUE(popupView.Shows(app.server.Url("/janela")));
  app.Click(popupView.Link(0));
  ASSERT_TRUE(popupView.Shows(app.server.Url("/janela2")));
  EXPECT_EQ(app.main.Url(), app.server.Url("/dois"));

  for (int press = 0; press < 2; ++press) {  // back to the first page, then nothing
    app.Click(app.w.voltar);
    ASSERT_TRUE(app.trace.WaitFor("can_go_back", press + 1));
  }
  ASSERT_TRUE(app.main.Shows(app.server.Url("/")));
  for (const std::string& line : app.trace.Events("can_go_back"))
    EXPECT_EQ(TraceField(line, "id"), app.BrowserId());
  EXPECT_EQ(app.trace.Events("go_back").size(), 1u);
  EXPECT_EQ(popupView.Url(), app.server.Url("/janela2"));
  EXPECT_EQ(WindowText(popup), L"Janela adiante");

  app.Click(app.w.imprimir);
  ASSERT_TRUE(app.trace.WaitFor("print"));
  EXPECT_EQ(TraceField(app.trace.Events("print")[0], "id"), app.BrowserId());
  const PrintDialog print = WaitForPrintDialog(app.w.app->pid());
  ASSERT_TRUE(print.dialog) << "no print dialog";
  EXPECT_EQ(GetWindow(print.dialog, GW_OWNER), app.w.form) << "not the pop-up's";
  Dismiss(print);
  ASSERT_TRUE(app.trace.WaitFor("print_dialog"));

  // The user closes the pop-up: the main browser stays as it was, and its commands still reach it.
  CloseAsUser(popup);
  ASSERT_TRUE(app.trace.WaitFor("before_close"));
  EXPECT_EQ(TraceField(app.trace.Events("before_close")[0], "id"), TraceField(popupLine, "id"));
  EXPECT_TRUE(app.w.app->Running());
  app.Click(app.main.Link(0));
  ASSERT_TRUE(app.main.Shows(app.server.Url("/dois")));
  app.Click(app.w.voltar);
  ASSERT_TRUE(app.main.Shows(app.server.Url("/")));
  EXPECT_EQ(TraceField(app.trace.Events("go_back").back(), "id"), app.BrowserId());
  EXPECT_EQ(app.Close(), 0);
}

// Before the browser exists (the runtime not ready yet, or ready but still
// making the browser window), both buttons do nothing: nothing reaches the
// runtime and nothing is shown.
TEST(CommandsBeforeBrowser, BothButtonsDoNothing) {
  struct Case {
    const char* name;
    const wchar_t* hook;
    const char* reached;  // the last trace event before the clicks
  } cases[] = {
      {"runtime not ready", L"STANDIN_CEF_READY_DELAY_MS", "initialize"},
      {"browser being made", L"STANDIN_CEF_CREATE_DELAY_MS", "create_browser"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app(EnvVars{{c.hook, L"60000"}});
    ASSERT_TRUE(app.w.form);
    ASSERT_TRUE(app.trace.WaitFor(c.reached));
    // Each click's press moves the focus to its button, and input is handled
    // in order: once a Tab pressed after the last click has moved the focus
    // on, both clicks have been handled, releases included.
    app.Click(app.w.voltar);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app.w.form) == app.w.voltar; }));
    app.Click(app.w.imprimir);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app.w.form) == app.w.imprimir; }));
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app.w.form) == app.w.voltar; }));
    EXPECT_TRUE(app.trace.Events("after_created").empty()) << "the browser came too soon for this test";
    for (const char* event : {"can_go_back", "go_back", "print", "print_dialog"})
      EXPECT_TRUE(app.trace.Events(event).empty()) << event;
    EXPECT_TRUE(app.NoMessageBox());
    EXPECT_TRUE(IsWindowEnabled(app.w.voltar) && IsWindowEnabled(app.w.imprimir));
    EXPECT_EQ(app.Close(), 0);
  }
}

}  // namespace
