// Exceptions that escape a handler: shown in an error box captioned with the
// application's title, after which the window stays and the loop goes on.
// The program's own handlers cannot be made to fail from outside, so a small
// program on the same window layer (window_probe) fails on purpose.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

std::wstring ProbeProgram() { return JoinPath(BuildDir(), L"tests\\wine\\window_probe\\window_probe.exe"); }

void ExpectErrorBox(const Process& app, const std::wstring& text) {
  auto box = WaitForMessageBox(app.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, L"window_probe");  // first character kept, the rest lower case
  EXPECT_EQ(box->text, text);
  EXPECT_TRUE(box->hasErrorIcon);
  EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
  PressOk(box->hwnd);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->hwnd); }));
}

TEST(WindowErrors, HandlerExceptionIsShownAndTheLoopGoesOn) {
  LaunchOptions options;
  options.args = L"show";
  options.expectTrace = false;  // the probe has no runtime
  auto app = Launch(ProbeProgram(), options);
  ASSERT_TRUE(app);
  // OnShow failed: the box comes, and the window is on screen afterwards.
  ExpectErrorBox(*app, L"Falha ao mostrar");
  HWND form = WaitForTopLevel(app->pid(), L"TProbeForm");
  ASSERT_TRUE(form);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(form) != FALSE; }));
  HWND button = FindDescendant(form, L"TBitBtn");
  ASSERT_TRUE(button);
  for (int round = 0; round < 2; ++round) {  // the second box proves the loop went on
    SCOPED_TRACE(round);
    ASSERT_TRUE(MakeForeground(form));
    ClickCentre(button);
    ExpectErrorBox(*app, L"Falha no clique \u00e9");
  }
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(app->WaitExit(), 0);
}

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
  reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
  return TRUE;
}

// The languages in which program holds its form description.
std::vector<WORD> FormLanguages(const std::wstring& program) {
  std::vector<WORD> languages;
  HMODULE image = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!image) return languages;
  EnumResourceLanguagesW(image, RT_RCDATA, L"TFORM1", &AddLanguage, reinterpret_cast<LONG_PTR>(&languages));
  FreeLibrary(image);
  return languages;
}

// The program's main window cannot be made (its form description, a resource
// of the executable, is damaged here): the error is shown in the application's
// error box, the runtime is shut down, and the start counts as failed (exit 1).
TEST(WindowErrors, MainWindowThatCannotBeMadeIsAFailedStart) {
  ScratchRuntime runtime;
  const std::vector<WORD> languages = FormLanguages(runtime.Program());
  ASSERT_FALSE(languages.empty());
  HANDLE update = BeginUpdateResourceW(runtime.Program().c_str(), FALSE);
  ASSERT_TRUE(update);
  char damaged[] = "object Form1: TForm1\r\n  Caption = 'sem fim";
  for (WORD language : languages)
    ASSERT_TRUE(UpdateResourceW(update, RT_RCDATA, L"TFORM1", language, damaged, sizeof damaged - 1));
  ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
  Trace trace;
  BoxedStart start = StartExpectingBox(runtime.Program(), StartWith(L"about:blank", {trace.Env()}));
  ASSERT_TRUE(start.box) << "no error box";
  EXPECT_EQ(start.box->title, L"Mirel_relatorios");
  EXPECT_EQ(start.box->text, L"Form description, line 2: unterminated text");
  EXPECT_TRUE(start.box->hasErrorIcon);
  EXPECT_EQ(start.exitCode, 1);
  EXPECT_TRUE(trace.Events("create_browser").empty());
  auto shutdowns = trace.Events("shutdown");
  ASSERT_EQ(shutdowns.size(), 1u);
  EXPECT_EQ(TraceField(shutdowns[0], "browsers_left"), "0");
}

}  // namespace
