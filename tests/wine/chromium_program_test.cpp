// The program as a user meets it with the stand-in runtime's Chromium engine:
// real pages from a local server, a link clicked with the mouse, "Voltar",
// a pop-up, and no Chromium left once the window is closed. Which page the
// main browser shows is read from the stand-in's trace (its page_shown lines).
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

// The top 200 pixels are a link to the second page; below, a button opens a pop-up.
const char kFirstPage[] =
    "<html><head><title>Primeira</title></head><body style='margin:0'>"
    "<a href='/segunda' style='display:block;height:200px;background:#ff0'>Segunda</a>"
    "<button onclick=\"window.open('/janela','j','width=400,height=300')\" "
    "style='position:absolute;left:0;top:300px;width:200px;height:60px'>Janela</button>"
    "</body></html>";
const char kSecondPage[] = "<html><head><title>Segunda</title></head><body>Detalhe</body></html>";
const char kPopupPage[] = "<html><head><title>Janela nova</title></head><body>Janela</body></html>";

class ProgramWithChromium : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ChromiumInstalled()) GTEST_SKIP() << "Chromium is not installed";
    server.Page("/", kFirstPage);
    server.Page("/segunda", kSecondPage);
    server.Page("/janela", kPopupPage);
    w = StartMainWindow(StartWith(server.Url("/"), {trace.Env(), {L"STANDIN_CEF_ENGINE", L"chromium"}}));
    ASSERT_TRUE(w.form);
    ASSERT_TRUE(trace.WaitFor("after_created", 1, 30000));
    mainId = TraceField(trace.Events("after_created")[0], "id");
    ASSERT_TRUE(WaitUntil([&] { return (view = FindDescendant(w.area, L"StandinChromiumPage")) != nullptr; }));
    ASSERT_TRUE(Shows("Primeira"));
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

  HttpServer server;
  Trace trace;
  MainWindow w;
  std::string mainId;
  HWND view = nullptr;
};

TEST_F(ProgramWithChromium, ALinkClickedThenVoltarBringsTheFirstPageBackAndClosingEndsChromium) {
  ASSERT_TRUE(MakeForeground(w.form));
  ClickAt(view, 400, 100);
  ASSERT_TRUE(Shows("Segunda"));
  EXPECT_EQ(WindowText(w.form), L"MIREL Relat\u00f3rios") << "the caption never follows the page";

  ClickCentre(w.voltar);
  ASSERT_TRUE(Shows("Primeira"));
  // Once more on the first page: the runtime finds no earlier page, and
  // nothing happens.
  const size_t asked = trace.Events("can_go_back").size();
  ClickCentre(w.voltar);
  ASSERT_TRUE(trace.WaitFor("can_go_back", asked + 1, 30000));
  EXPECT_EQ(TraceField(trace.Events("can_go_back")[asked], "ret"), "0");
  EXPECT_EQ(trace.Events("go_back").size(), 1u);
  EXPECT_EQ(MainTitle(), "Primeira");
  EXPECT_TRUE(IsWindowEnabled(w.voltar));

  DWORD pid = w.app->pid();
  ASSERT_GT(ChromiumProcessesOf(pid), 0);
  CloseAsUser(w.form);
  EXPECT_EQ(w.app->WaitExit(30000), 0);
  EXPECT_EQ(ChromiumProcessesOf(pid), 0);
}

TEST_F(ProgramWithChromium, APopUpGetsItsOwnWindowAndVoltarStillActsOnTheMainPage) {
  ASSERT_TRUE(MakeForeground(w.form));
  ClickAt(view, 100, 330);
  // A browser of its own, in the runtime's top-level window, reported to the program.
  ASSERT_TRUE(trace.WaitFor("after_created", 2, 20000));
  const std::string created = trace.Events("after_created")[1];
  EXPECT_EQ(TraceField(created, "popup"), "1");
  HWND popup = reinterpret_cast<HWND>(std::stoull(TraceField(created, "hwnd"), nullptr, 16));
  ASSERT_TRUE(IsWindow(popup));
  ASSERT_TRUE(trace.WaitFor("popup"));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(popup) == L"Janela nova"; }, 20000))
      << "the pop-up's caption is its page's title";
  // Out of the way of the main window, where it would take the next click.
  SetWindowPos(popup, nullptr, 1400, 800, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  ASSERT_TRUE(MakeForeground(w.form));
  ClickAt(view, 400, 100);
  ASSERT_TRUE(Shows("Segunda"));
  ClickCentre(w.voltar);
  EXPECT_TRUE(Shows("Primeira"));
  EXPECT_TRUE(IsWindow(popup)) << "the pop-up stays open";
}

}  // namespace
