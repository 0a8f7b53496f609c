// The main window as the user sees it: frame, caption, taskbar button, the
// bar and the browser area at 96, 144 and 192 DPI, after resizing, and after
// a change of DPI.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + ")";
}

RECT Box(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

const LaunchOptions kBlankPage{.args = L"about:blank", .env = {{L"STANDIN_CEF_ENGINE", L"text"}}};

struct Layout {
  int clientWidth, clientHeight, barHeight;
  RECT voltar, imprimir;
};

void ExpectLayout(const MainWindow& w, const Layout& e) {
  EXPECT_TRUE(Same(ClientRectOf(w.form), Box(0, 0, e.clientWidth, e.clientHeight)))
      << "client " << Show(ClientRectOf(w.form));
  EXPECT_TRUE(Same(RectInParent(w.bar), Box(0, 0, e.clientWidth, e.barHeight)))
      << "bar " << Show(RectInParent(w.bar));
  EXPECT_TRUE(Same(RectInParent(w.area),
                   Box(0, e.barHeight, e.clientWidth, std::max(0, e.clientHeight - e.barHeight))))
      << "area " << Show(RectInParent(w.area));
  EXPECT_TRUE(Same(RectInParent(w.voltar), e.voltar)) << "Voltar " << Show(RectInParent(w.voltar));
  EXPECT_TRUE(Same(RectInParent(w.imprimir), e.imprimir))
      << "Imprimir " << Show(RectInParent(w.imprimir));
}

// Sets the client area's size as the user's dragging of the frame would.
void ResizeClient(HWND form, int width, int height) {
  RECT outer, client;
  GetWindowRect(form, &outer);
  GetClientRect(form, &client);
  SetWindowPos(form, nullptr, 0, 0, outer.right - outer.left + width - client.right,
               outer.bottom - outer.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
}

TEST(WindowLayout, FrameCaptionAndTaskbarButton) {
  MainWindow w = StartMainWindow(kBlankPage);
  ASSERT_TRUE(w.form);
  EXPECT_EQ(WindowText(w.form), L"MIREL Relat\u00f3rios");
  const LONG style = GetWindowLongW(w.form, GWL_STYLE);
  for (LONG bit : {WS_CAPTION, WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
    EXPECT_EQ(style & bit, bit) << std::hex << bit;
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0);
  // Its own taskbar button, and no owner whose button could stand in for it.
  EXPECT_TRUE(GetWindowLongW(w.form, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(w.form, GW_OWNER), nullptr);
  // The application's hidden window, titled after the executable, never shown.
  HWND hidden = FindTopLevel(w.app->pid(), L"TApplication");
  ASSERT_TRUE(hidden);
  EXPECT_EQ(WindowText(hidden), L"Mirel_relatorios");
  EXPECT_FALSE(IsWindowVisible(hidden));
  // The bar has no caption; the buttons are plain push buttons, not default ones.
  EXPECT_EQ(WindowText(w.bar), L"");
  for (HWND button : {w.voltar, w.imprimir}) {
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_TRUE(GetWindowLongW(button, GWL_STYLE) & WS_TABSTOP);
  }
  EXPECT_FALSE(GetWindowLongW(w.area, GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongW(w.bar, GWL_STYLE) & WS_TABSTOP);
  CloseAsUser(w.form);
  EXPECT_EQ(w.app->WaitExit(), 0);
}

struct DpiCase {
  DWORD dpi;
  Layout layout;
};

class WindowLayoutAtDpi : public testing::TestWithParam<DpiCase> {};

TEST_P(WindowLayoutAtDpi, OpensScaledToTheMonitor) {
  LogPixelsOverride dpi(GetParam().dpi);
  MainWindow w = StartMainWindow(kBlankPage);
  ASSERT_TRUE(w.form);
  Layout expected = GetParam().layout;
  // The system keeps a window within the screen's width: on a screen
  // narrower than the scaled window, the width is the screen's to choose.
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  if (screen < expected.clientWidth) {
    const int width = ClientRectOf(w.form).right;
    EXPECT_GT(width, screen - 40);
    EXPECT_LT(width, expected.clientWidth);
    expected.clientWidth = width;
  }
  ExpectLayout(w, expected);
  CloseAsUser(w.form);
  EXPECT_EQ(w.app->WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowLayoutAtDpi,
    testing::Values(DpiCase{96, {806, 457, 57, Box(16, 13, 75, 29), Box(96, 13, 75, 29)}},
                    DpiCase{144, {1209, 686, 86, Box(24, 20, 113, 43), Box(144, 20, 113, 43)}},
                    DpiCase{192, {1612, 914, 114, Box(32, 26, 150, 58), Box(192, 26, 150, 58)}}),
    [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

// Resizing moves nothing but the bar's width and the browser area, whose
// browser window follows it; a narrow window cuts "Imprimir" off without
// scroll bars.
TEST(WindowLayout, ResizingRealignsBarAndBrowserOnly) {
  MainWindow w = StartMainWindow(kBlankPage);
  ASSERT_TRUE(w.form);
  HWND browser = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (browser = GetWindow(w.area, GW_CHILD)) != nullptr; }));
  struct Size { int width, height; };
  for (Size s : {Size{1000, 700}, Size{150, 300}, Size{806, 457}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    ResizeClient(w.form, s.width, s.height);
    ExpectLayout(w, {s.width, s.height, 57, Box(16, 13, 75, 29), Box(96, 13, 75, 29)});
    EXPECT_EQ(GetWindowLongW(w.form, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
    EXPECT_TRUE(WaitUntil([&] { return Same(RectInParent(browser), ClientRectOf(w.area)); }))
        << "browser " << Show(RectInParent(browser)) << " area " << Show(ClientRectOf(w.area));
  }
  CloseAsUser(w.form);
  EXPECT_EQ(w.app->WaitExit(), 0);
}

// Wine never sends WM_DPICHANGED; posted from here it carries no rectangle,
// so the window keeps its place and scales its size.
TEST(WindowLayout, DpiChangeRescalesInPlace) {
  MainWindow w = StartMainWindow(kBlankPage);
  ASSERT_TRUE(w.form);
  RECT before;
  GetWindowRect(w.form, &before);
  ASSERT_TRUE(PostMessageW(w.form, WM_DPICHANGED, MAKEWPARAM(144, 144), 0));
  // The window's new size comes last.
  ASSERT_TRUE(WaitUntil([&] { return Same(ClientRectOf(w.form), Box(0, 0, 1209, 686)); }))
      << "client " << Show(ClientRectOf(w.form));
  ExpectLayout(w, {1209, 686, 86, Box(24, 20, 113, 43), Box(144, 20, 113, 43)});
  RECT after;
  GetWindowRect(w.form, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  CloseAsUser(w.form);
  EXPECT_EQ(w.app->WaitExit(), 0);
}

// Windows sends WM_DPICHANGED with the window rectangle it suggests in
// lParam; the window then takes exactly that rectangle. Without one (lParam 0,
// as Wine would have it) the window keeps its place and scales its client
// size. The message comes from inside the window's own process: the window
// probe, built on the same window layer, sends it to itself when asked.
TEST(WindowLayout, DpiChangeWithAndWithoutTheSuggestedRectangle) {
  constexpr UINT kSendDpiChanged = WM_APP + 1;
  struct Case {
    const char* name;
    LPARAM suggestedTopLeft;  // MAKELPARAM(left, top), 0: none
  } cases[] = {{"suggested rectangle", MAKELPARAM(40, 30)}, {"no rectangle", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto app = Launch(JoinPath(BuildDir(), L"tests\\wine\\window_probe\\window_probe.exe"),
                      {.expectTrace = false});  // the probe has no runtime
    ASSERT_TRUE(app);
    HWND form = WaitForTopLevel(app->pid(), L"TProbeForm");
    ASSERT_TRUE(form);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form) != FALSE; }));
    HWND button = FindDescendant(form, L"TBitBtn");
    ASSERT_TRUE(button);
    RECT before;
    GetWindowRect(form, &before);
    ASSERT_TRUE(PostMessageW(form, kSendDpiChanged, 144, c.suggestedTopLeft));
    // The button's new place comes before the window's new size.
    const RECT scaledButton = Box(24, 24, 135, 44);  // from (16, 16) 90 x 29 at 96 DPI
    ASSERT_TRUE(WaitUntil([&] { return Same(RectInParent(button), scaledButton); }))
        << "button " << Show(RectInParent(button));
    RECT after;
    if (c.suggestedTopLeft) {
      EXPECT_TRUE(WaitUntil([&] { GetWindowRect(form, &after); return Same(after, Box(40, 30, 600, 400)); }))
          << "window " << Show(after);
    } else {
      EXPECT_TRUE(WaitUntil([&] { return Same(ClientRectOf(form), Box(0, 0, 360, 180)); }))
          << "client " << Show(ClientRectOf(form));
      GetWindowRect(form, &after);
      EXPECT_EQ(after.left, before.left);
      EXPECT_EQ(after.top, before.top);
    }
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(app->WaitExit(), 0);
  }
}

}  // namespace
