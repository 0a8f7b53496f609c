// The main window's keys (Alt+Left, Ctrl+P, F5, Ctrl with + - 0, ...) and the
// mouse's back button, with real input on pages of a local server: the
// stand-in's trace shows each command reaching the main browser (go_back,
// print, reload, set_zoom_level) and every other key reaching the page
// (key_to_page).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

// Three pages, each with a link to the next over its top 200 pixels (both
// engines show it there: the text view as its first link).
const char kFirstPage[] =
    "<html><head><title>Inicio</title></head><body style='margin:0'>"
    "<a href='/dois' style='display:block;height:200px;background:#ff0'>Segunda</a></body></html>";
const char kSecondPage[] =
    "<html><head><title>Segunda</title></head><body style='margin:0'>"
    "<a href='/tres' style='display:block;height:200px;background:#ff0'>Terceira</a></body></html>";
const char kThirdPage[] = "<html><head><title>Terceira</title></head><body>Fim</body></html>";

// The level of a zoom percentage: 1.2 to the level is the factor.
double Level(double percent) { return std::log(percent / 100.0) / std::log(1.2); }

struct Key {
  const char* name;
  WORD vk;
  bool ctrl, alt;
  const char* event;  // what the trace then shows for the main browser
  double level;       // set_zoom_level's level
  const char* title;  // go_back's page
};

// In order: each zoom step goes from the level the one before left.
const Key kKeys[] = {
    {"Ctrl+Plus", VK_OEM_PLUS, true, false, "set_zoom_level", Level(110), nullptr},
    {"Ctrl+Add", VK_ADD, true, false, "set_zoom_level", Level(125), nullptr},
    {"Ctrl+Minus", VK_OEM_MINUS, true, false, "set_zoom_level", Level(110), nullptr},
    {"Ctrl+Subtract", VK_SUBTRACT, true, false, "set_zoom_level", 0.0, nullptr},
    {"Ctrl+Minus below 100", VK_OEM_MINUS, true, false, "set_zoom_level", Level(90), nullptr},
    {"Ctrl+0", '0', true, false, "set_zoom_level", 0.0, nullptr},
    {"Ctrl+Plus again", VK_OEM_PLUS, true, false, "set_zoom_level", Level(110), nullptr},
    {"Ctrl+Numpad0", VK_NUMPAD0, true, false, "set_zoom_level", 0.0, nullptr},
    {"F5", VK_F5, false, false, "reload", 0, nullptr},
    {"Ctrl+R", 'R', true, false, "reload", 0, nullptr},
    {"Alt+Left", VK_LEFT, false, true, "go_back", 0, "Segunda"},
    {"Browser Back", VK_BROWSER_BACK, false, false, "go_back", 0, "Inicio"},
    {"Ctrl+P", 'P', true, false, "print", 0, nullptr},
};

enum class Where { Page, Voltar, Imprimir };

struct Place {
  const char* name;
  const wchar_t* engine;     // STANDIN_CEF_ENGINE
  const wchar_t* viewClass;  // the window that shows a page
  void (*clickLink)(HWND view);  // the page's link
  Where where;               // the focus while the keys are pressed
};

void ClickTextViewLink(HWND view) { ClickCentre(GetDlgItem(view, kFirstLinkId)); }
void ClickChromiumLink(HWND view) { ClickAt(view, 100, 100); }

const Place kPlaces[] = {
    {"TextViewPage", L"text", L"StandinTextView", ClickTextViewLink, Where::Page},
    {"TextViewVoltar", L"text", L"StandinTextView", ClickTextViewLink, Where::Voltar},
    {"TextViewImprimir", L"text", L"StandinTextView", ClickTextViewLink, Where::Imprimir},
    {"ChromiumPage", L"chromium", L"StandinChromiumPage", ClickChromiumLink, Where::Page},
};

// The program on the third of three pages (two steps of history), with the
// engine of the case.
class WindowShortcuts : public ::testing::TestWithParam<Place>, protected ProgramOnServer {
 protected:
  void SetUp() override {
    const Place& p = GetParam();
    server.Page("/", kFirstPage);
    server.Page("/dois", kSecondPage);
    server.Page("/tres", kThirdPage);
    if (!StartWithEngine(w, mainId, view, trace, server.Url("/"), p.engine, p.viewClass)) return;
    ASSERT_TRUE(Shows("Inicio"));
    ASSERT_TRUE(Painted(mainId, 1));
    ASSERT_TRUE(FollowLink(view, p.clickLink, "/dois"));
    ASSERT_TRUE(Shows("Segunda"));
    ASSERT_TRUE(Painted(mainId, 2));
    ASSERT_TRUE(FollowLink(view, p.clickLink, "/tres"));
    ASSERT_TRUE(Shows("Terceira"));
  }

  ::testing::AssertionResult Shows(const std::string& title) const { return ShowsPage(trace, mainId, title); }
  // The window that must hold the focus while the keys are pressed.
  HWND Holder() const {
    switch (GetParam().where) {
      case Where::Voltar: return w.voltar;
      case Where::Imprimir: return w.imprimir;
      default: return view;
    }
  }
  // Keys typed now go to the holder: they go to the foreground window's
  // thread, and there to the window with the focus.
  ::testing::AssertionResult KeysGoToHolder() const {
    const HWND holder = Holder();
    if (WaitUntil([&] { return GetForegroundWindow() == w.form && FocusOf(holder) == holder; }, 10000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (GetForegroundWindow() == w.form ? "the focus is not on its holder"
                                                                               : "the window is not in front");
  }
  // Puts the focus on a button without clicking it: pressed, the button takes
  // the focus; let go beside it, it does nothing.
  void FocusButton(HWND button) {
    RECT r;
    GetWindowRect(button, &r);
    const POINT on{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, beside{r.right + 200, on.y};
    SendMouse({{on, MOUSEEVENTF_LEFTDOWN}, {beside, MOUSEEVENTF_LEFTUP}});
  }
  // Cancelled as soon as it is on screen, the dialog gives the window back the
  // foreground. But the dialog is a window of the runtime's thread, with a
  // display connection of its own: under load Wine's X11 driver on the
  // window's thread has been seen to read the dialog's taking the focus only
  // after that, as focus gone to another program, and to put the desktop in
  // front. A user clicks the window then; so does the test, and says so.
  void CancelPrintDialog() {
    EXPECT_TRUE(CancelPrintDialogs(trace, w.app->pid(), 1));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(w.form) != FALSE; }));
    const auto front = [&] { return GetForegroundWindow() == w.form || GetForegroundWindow() == GetDesktopWindow(); };
    if (WaitUntil(front) && GetForegroundWindow() == GetDesktopWindow()) {
      fprintf(stderr, "harness: the print dialog, cancelled, left the desktop in front; the window is brought back\n");
      EXPECT_TRUE(MakeForeground(w.form));
    }
  }
  // The trace's key lines, to show what became of the keys.
  std::string KeyLines() const {
    std::string text;
    for (const std::string& line : trace.Lines())
      if (TraceEvent(line).rfind("key_", 0) == 0) text += line + "\n";
    return text;
  }
};

// Each key of the table runs its command on the main browser, wherever the
// focus is in the window; none of them reaches the page. Other keys (a letter,
// Backspace) still reach the page.
TEST_P(WindowShortcuts, EachKeyRunsItsCommandOnTheMainBrowser) {
  if (!view) return;  // skipped
  const Where where = GetParam().where;
  if (where != Where::Page) FocusButton(Holder());
  ASSERT_TRUE(MakeForeground(w.form));
  ASSERT_TRUE(KeysGoToHolder());
  for (const Key& key : kKeys) {
    SCOPED_TRACE(key.name);
    const size_t before = trace.Events(key.event).size(), painted = trace.Events("page_painted").size();
    PressKey(key.vk, false, key.ctrl, key.alt);
    ASSERT_TRUE(trace.WaitFor(key.event, before + 1, 30000)) << KeyLines();
    const std::string line = trace.Events(key.event)[before];
    EXPECT_EQ(TraceField(line, "id"), mainId);
    if (std::string(key.event) == "set_zoom_level") EXPECT_NEAR(std::stod(TraceField(line, "level")), key.level, 1e-4);
    if (key.title) EXPECT_TRUE(Shows(key.title));
    // The page loaded again is painted once more: the next key comes after it.
    if (std::string(key.event) == "reload") EXPECT_TRUE(trace.WaitFor("page_painted", painted + 1, 30000));
    if (std::string(key.event) == "print") CancelPrintDialog();
    ASSERT_TRUE(KeysGoToHolder());
  }
  EXPECT_EQ(trace.Events("print").size(), 1u);
  EXPECT_EQ(trace.Events("print_dialog").size(), 1u);
  EXPECT_TRUE(trace.Events("print_busy").empty());
  EXPECT_EQ(WindowText(w.form), L"MIREL Relat\u00f3rios");

  if (where == Where::Page) {
    // The keypad's plus comes with the runtime's keypad flag beside Ctrl
    // (0x204), and zoomed all the same.
    const auto keypadPlus = [&] {
      for (const std::string& line : trace.Events("key_consumed"))
        if (TraceField(line, "type") == "rawkeydown" && TraceField(line, "vk") == std::to_string(VK_ADD)) return line;
      return std::string();
    }();
    EXPECT_EQ(TraceField(keypadPlus, "modifiers"), "516") << "Ctrl (4) and the keypad's flag (512)\n" << KeyLines();
    // A letter and Backspace reach the page; every key-down that reached it is
    // one of those or a modifier, and every character one of theirs.
    const size_t letters = trace.Events("key_to_page").size();
    PressKey('A');
    PressKey(VK_BACK);
    ASSERT_TRUE(WaitUntil([&] {
      for (const std::string& line : trace.Events("key_to_page"))
        if (TraceField(line, "type") == "rawkeydown" && TraceField(line, "vk") == "8") return true;
      return false;
    }, 30000)) << "Backspace never reached the page\n" << KeyLines();
    EXPECT_GT(trace.Events("key_to_page").size(), letters);
    for (const std::string& line : trace.Events("key_to_page")) {
      EXPECT_EQ(TraceField(line, "id"), mainId);
      const std::string type = TraceField(line, "type"), vk = TraceField(line, "vk");
      if (type == "rawkeydown") EXPECT_TRUE(vk == "65" || vk == "8" || vk == "16" || vk == "17" || vk == "18") << line;
      if (type == "char") EXPECT_TRUE(vk == "97" || vk == "8") << line;
    }
  }
  EXPECT_EQ(Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, WindowShortcuts, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

// The mouse's back button pressed and let go near the bottom of the page.
void PressMouseBack(HWND view) {
  RECT r;
  GetWindowRect(view, &r);
  const POINT pt{(r.left + r.right) / 2, r.bottom - 20};
  SendMouse({{pt, MOUSEEVENTF_XDOWN, XBUTTON1}, {pt, MOUSEEVENTF_XUP, XBUTTON1}});
}

// The mouse's back button over the page goes back, as "Voltar" does.
class WindowMouseBackButton : public WindowShortcuts {};

TEST_P(WindowMouseBackButton, OverThePageGoesBack) {
  if (!view) return;  // skipped
  ASSERT_TRUE(ClickUntil(view, PressMouseBack, [&] { return !trace.Events("go_back").empty(); }));
  EXPECT_EQ(TraceField(trace.Events("go_back")[0], "id"), mainId);
  EXPECT_TRUE(Shows("Segunda"));
  EXPECT_EQ(trace.Events("go_back").size(), 1u);
  EXPECT_EQ(Close(), 0);
}

const Place kPagePlaces[] = {kPlaces[0], kPlaces[3]};

INSTANTIATE_TEST_SUITE_P(Places, WindowMouseBackButton, ::testing::ValuesIn(kPagePlaces),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

}  // namespace
