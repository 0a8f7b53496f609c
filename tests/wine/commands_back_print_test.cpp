// "Voltar" and "Imprimir" clicked with the mouse on real pages of a local
// server, read from the stand-in's text view (window text = address on show,
// Static 2 = title, Statics 1000+ = links) and its trace; "Voltar" and the
// pop-up with each of the stand-in's page engines.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/printers.h"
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

// With no printer installed, the print dialog only says so in its message box.
// Closing the window meanwhile (from the taskbar: the window itself is disabled
// under the box) cancels the box and ends the program at once, the box gone
// first. (The suite installs a printer: it is hidden from the program for this
// test, and CUPS is out of its reach should its Wine ask again.)
TEST(CommandsPrint, ClosingWhileTheNoPrinterBoxShowsEndsPromptly) {
  NoPrinters hidden;  // outlives the program: the printers come back once it is gone
  ASSERT_TRUE(NoPrinters::NoneSeen()) << "Wine still sees a printer";
  App app(EnvVars{{L"CUPS_SERVER", L"/nonexistent/cups.sock"}});
  ASSERT_TRUE(app.Ready());
  app.Click(app.w.imprimir);
  ASSERT_TRUE(app.trace.WaitFor("print"));
  // The first of the two on screen: the box, or the dialog had a printer been found.
  HWND box = nullptr, dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND window : TopLevelWindows(app.w.app->pid())) {
      if (ClassName(window) != L"#32770" || !IsWindowVisible(window)) continue;
      if (GetDlgItem(window, kPrinterNameCombo)) dialog = window;
      else if (GetDlgItem(window, 0xFFFF)) box = window;
    }
    return box || dialog;
  }));
  if (!box) Dismiss({dialog, nullptr});
  ASSERT_TRUE(box) << "the print dialog found a printer although none is installed";
  PostMessageW(app.w.form, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.w.app->WaitExit(15000), 0) << "the close waited for the box";
  auto dialogs = app.trace.Events("print_dialog"), closes = app.trace.Events("before_close");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(TraceField(dialogs[0], "confirmed"), "0");
  ASSERT_EQ(closes.size(), 1u);
  const auto lines = app.trace.Lines();
  EXPECT_LT(IndexOfEvent(lines, "print_dialog"), IndexOfEvent(lines, "before_close"))
      << "the box was gone before the close";
}

// ---- the same commands with either page engine ---------------------------------

// Pages that both engines show: a link over the top 200 pixels, and a
// pop-up opener below (a target="_blank" link for the text view, which runs no
// script; window.open for Chromium).
const char kEngineFirstPage[] =
    "<html><head><title>Inicio</title></head><body style='margin:0'>"
    "<a href='/dois' style='display:block;height:200px;background:#ff0'>Segunda</a>"
    "<a href='/janela' target='_blank' onclick=\"window.open('/janela','j','width=400,height=300');return false\" "
    "style='position:absolute;left:0;top:300px;width:200px;height:60px;background:#ccc'>Janela</a>"
    "</body></html>";
const char kEngineSecondPage[] = "<html><head><title>Segunda</title></head><body>Detalhe</body></html>";
const char kEnginePopupPage[] =
    "<html><head><title>Janela nova</title></head><body style='margin:0'>"
    "<a href='/janela2' style='display:block;height:200px;background:#ff0'>Adiante</a></body></html>";
const char kEnginePopupNextPage[] = "<html><head><title>Janela adiante</title></head><body>Fim</body></html>";

struct EngineCase {
  const char* name;
  const wchar_t* engine;      // STANDIN_CEF_ENGINE
  const wchar_t* viewClass;   // the window that shows a page
  void (*clickLink)(HWND view);         // the page's first link
  void (*clickPopupOpener)(HWND view);  // the first page's pop-up opener
};

const EngineCase kEngines[] = {
    {"TextView", L"text", L"StandinTextView",
     [](HWND view) { ClickCentre(GetDlgItem(view, kFirstLinkId)); },
     [](HWND view) { ClickCentre(GetDlgItem(view, kFirstLinkId + 1)); }},
    {"Chromium", L"chromium", L"StandinChromiumPage",
     [](HWND view) { ClickAt(view, 100, 100); }, [](HWND view) { ClickAt(view, 100, 330); }},
};

// The program with the engine of the case on the first page; which page the
// main browser shows is read from the trace (its page_shown lines).
class CommandsWithEngine : public ::testing::TestWithParam<EngineCase> {
 protected:
  void SetUp() override {
    const EngineCase& e = GetParam();
    if (!RequireEngine(e.engine)) return;
    server.Page("/", kEngineFirstPage);
    server.Page("/dois", kEngineSecondPage);
    server.Page("/janela", kEnginePopupPage);
    server.Page("/janela2", kEnginePopupNextPage);
    w = StartMainWindow(StartWith(server.Url("/"), {trace.Env(), {L"STANDIN_CEF_ENGINE", e.engine}}));
    ASSERT_TRUE(w.form);
    ASSERT_TRUE(trace.WaitFor("after_created", 1, 30000));
    mainId = TraceField(trace.Events("after_created")[0], "id");
    ASSERT_TRUE(WaitUntil([&] { return (view = FindDescendant(w.area, e.viewClass)) != nullptr; }));
    ASSERT_TRUE(Shows("Inicio"));
  }

  // The title of the main browser's page on show.
  std::string MainTitle() const {
    std::string title;
    for (const std::string& line : trace.Events("page_shown"))
      if (TraceField(line, "id") == mainId) title = TraceField(line, "title");
    return title;
  }
  ::testing::AssertionResult Shows(const std::string& title) const {
    if (WaitUntil([&] { return MainTitle() == title; }, 30000, 50)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the page on show is \"" << MainTitle() << "\", not \"" << title << "\"";
  }
  // A real click, with the window's top-level window in front.
  void InFront(HWND window) { EXPECT_TRUE(MakeForeground(GetAncestor(window, GA_ROOT))); }
  // "Voltar" on the first page: the runtime finds no earlier page, and nothing happens.
  void VoltarOnTheFirstPageDoesNothing() {
    const size_t asked = trace.Events("can_go_back").size(), wentBack = trace.Events("go_back").size();
    InFront(w.form);
    ClickCentre(w.voltar);
    ASSERT_TRUE(trace.WaitFor("can_go_back", asked + 1, 30000));
    EXPECT_EQ(TraceField(trace.Events("can_go_back")[asked], "ret"), "0");
    EXPECT_EQ(trace.Events("go_back").size(), wentBack);
    EXPECT_EQ(MainTitle(), "Inicio");
    EXPECT_TRUE(IsWindowEnabled(w.voltar));
    EXPECT_EQ(FindTopLevel(w.app->pid(), L"#32770"), nullptr) << "a message box";
  }
  int Close() {
    CloseAsUser(w.form);
    return w.app->WaitExit(30000);
  }

  HttpServer server;
  Trace trace;
  MainWindow w;
  std::string mainId;
  HWND view = nullptr;
};

// After a link followed inside the window, "Voltar" shows the page before; on
// the first page it asks, finds no earlier page and leaves everything as it
// is. Closing the window leaves no Chromium behind.
TEST_P(CommandsWithEngine, VoltarReturnsToThePageBeforeAndDoesNothingOnTheFirst) {
  InFront(view);
  GetParam().clickLink(view);
  ASSERT_TRUE(Shows("Segunda"));
  EXPECT_EQ(WindowText(w.form), L"MIREL Relat\u00f3rios") << "the caption never follows the page";

  InFront(w.form);
  ClickCentre(w.voltar);
  ASSERT_TRUE(Shows("Inicio"));
  ASSERT_EQ(trace.Events("go_back").size(), 1u);
  EXPECT_EQ(TraceField(trace.Events("go_back")[0], "id"), mainId);
  VoltarOnTheFirstPageDoesNothing();

  const DWORD pid = w.app->pid();
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(ChromiumProcessesOf(pid), 0);
}

// A page opens a pop-up, which goes a page further in its own window: the
// pop-up is a browser of its own (the runtime's top-level window, reported to
// the program), and the commands still act on the main window's browser only,
// while the pop-up is open and after the user closed it. "Voltar" on the main
// window's first page leaves the pop-up (which could go back) where it is,
// and "Imprimir" prints the main window's page.
TEST_P(CommandsWithEngine, CommandsActOnTheMainWindowNeverOnThePopup) {
  const EngineCase& e = GetParam();
  InFront(view);
  e.clickPopupOpener(view);
  ASSERT_TRUE(trace.WaitFor("after_created", 2, 20000));
  const std::string popupLine = trace.Events("after_created")[1];
  EXPECT_EQ(TraceField(popupLine, "popup"), "1");
  HWND popup = reinterpret_cast<HWND>(std::stoull(TraceField(popupLine, "hwnd"), nullptr, 16));
  ASSERT_TRUE(IsWindow(popup));
  EXPECT_EQ(GetParent(popup), nullptr);
  ASSERT_TRUE(trace.WaitFor("popup"));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(popup) == L"Janela nova"; }, 20000))
      << "the pop-up's caption is its page's title";
  // Out of the way of the main window, where it would take the next clicks.
  SetWindowPos(popup, nullptr, 1100, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND popupView = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (popupView = FindDescendant(popup, e.viewClass)) != nullptr; }));
  InFront(popupView);
  e.clickLink(popupView);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(popup) == L"Janela adiante"; }, 20000));

  InFront(view);
  e.clickLink(view);
  ASSERT_TRUE(Shows("Segunda"));
  InFront(w.form);
  ClickCentre(w.voltar);
  ASSERT_TRUE(Shows("Inicio"));
  VoltarOnTheFirstPageDoesNothing();
  for (const std::string& line : trace.Events("can_go_back")) EXPECT_EQ(TraceField(line, "id"), mainId);
  EXPECT_EQ(trace.Events("go_back").size(), 1u);
  EXPECT_TRUE(IsWindow(popup)) << "the pop-up stays open";
  EXPECT_EQ(WindowText(popup), L"Janela adiante");

  InFront(w.form);
  ClickCentre(w.imprimir);
  ASSERT_TRUE(trace.WaitFor("print", 1, 30000));
  EXPECT_EQ(TraceField(trace.Events("print")[0], "id"), mainId);
  const PrintDialog print = WaitForPrintDialog(w.app->pid());
  ASSERT_TRUE(print.dialog) << "no print dialog";
  EXPECT_EQ(GetWindow(print.dialog, GW_OWNER), w.form) << "not the pop-up's";
  Dismiss(print);
  ASSERT_TRUE(trace.WaitFor("print_dialog"));

  // The user closes the pop-up: the main browser stays as it was, and its commands still reach it.
  CloseAsUser(popup);
  ASSERT_TRUE(trace.WaitFor("before_close"));
  EXPECT_EQ(TraceField(trace.Events("before_close")[0], "id"), TraceField(popupLine, "id"));
  EXPECT_TRUE(w.app->Running());
  InFront(view);
  e.clickLink(view);
  ASSERT_TRUE(Shows("Segunda"));
  InFront(w.form);
  ClickCentre(w.voltar);
  ASSERT_TRUE(Shows("Inicio"));
  EXPECT_EQ(TraceField(trace.Events("go_back").back(), "id"), mainId);
  EXPECT_EQ(Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CommandsWithEngine, ::testing::ValuesIn(kEngines),
                         [](const ::testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });

// Before the browser exists (the runtime not ready yet, or ready but still
// making the browser window), both buttons do nothing: nothing reaches the
// runtime and nothing is shown.
TEST(CommandsBeforeBrowser, BothButtonsDoNothing) {
  struct Case {
    const char* name;
    const wchar_t* hold;  // the step the runtime is held at while the buttons are clicked
    const char* held;     // its trace event
  } cases[] = {
      {"runtime not ready", kHoldReady, "ready_held"},
      {"browser being made", kHoldCreate, "create_held"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hold hold(c.hold);
    App app(EnvVars{hold.Env()});
    ASSERT_TRUE(app.w.form);
    ASSERT_TRUE(app.trace.WaitFor(c.held));
    // Each click's press moves the focus to its button, and input is handled
    // in order: once a Tab pressed after the last click has moved the focus
    // on, both clicks have been handled, releases included.
    app.Click(app.w.voltar);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app.w.form) == app.w.voltar; }));
    app.Click(app.w.imprimir);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app.w.form) == app.w.imprimir; }));
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app.w.form) == app.w.voltar; }));
    EXPECT_TRUE(app.trace.Events("after_created").empty());
    for (const char* event : {"can_go_back", "go_back", "print", "print_dialog"})
      EXPECT_TRUE(app.trace.Events(event).empty()) << event;
    EXPECT_TRUE(app.NoMessageBox());
    EXPECT_TRUE(IsWindowEnabled(app.w.voltar) && IsWindowEnabled(app.w.imprimir));
    // A creation still held would hold the close up until the program gives up on it.
    if (c.hold == kHoldCreate) hold.Release();
    EXPECT_EQ(app.Close(), 0);
  }
}

}  // namespace
