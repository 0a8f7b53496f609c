// The stand-in runtime's Chromium engine, met the way a user meets it: a page
// from a local server in a real window of the engine's test host, real mouse
// clicks and keys, and what is left of Chromium after the window closes or the
// process is killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/harness.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

constexpr UINT kGoBack = WM_APP + 1;
constexpr UINT kCanGoBack = WM_APP + 3;

std::wstring HostProgram() {
  return JoinPath(BuildDir(), L"tests\\wine\\chromium_host\\chromium_host.exe");
}

constexpr UINT kPixel = WM_APP + 4;

// What a page window of the host shows at (x, y): the host reads its own
// window's pixels for us, since under Wine one process cannot read another's.
COLORREF Pixel(HWND page, int x, int y) {
  DWORD pid = 0;
  GetWindowThreadProcessId(page, &pid);
  HWND host = FindTopLevel(pid, L"ChromiumTestHost");
  DWORD_PTR colour = CLR_INVALID;
  SendMessageTimeoutW(host, kPixel, MAKEWPARAM(x, y), reinterpret_cast<LPARAM>(page),
                      SMTO_ABORTIFHUNG, Scaled(5000), &colour);
  return static_cast<COLORREF>(colour);
}

// Frames are JPEG: colours come back a little off.
bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 24 && std::abs(GetGValue(a) - GetGValue(b)) < 24 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 24;
}

::testing::AssertionResult WaitForColour(HWND window, int x, int y, COLORREF colour,
                                         DWORD timeoutMs = 20000) {
  if (WaitUntil([&] { return Near(Pixel(window, x, y), colour); }, timeoutMs, 50))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << "," << y << ") is " << std::hex << Pixel(window, x, y)
         << ", not " << colour << (IsWindow(window) ? "" : " (no window)");
}

// How many files or folders a wildcard pattern matches.
int Matches(const std::wstring& pattern) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do ++count;
  while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

// Chromium's user-data folders in the temporary folder that name process pid.
int ProfileFoldersOf(DWORD pid) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return Matches(std::wstring(temp) + L"standin-chromium-" + std::to_wstring(pid) + L"-*");
}

std::string FileText(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary folder (TMPDIR) of a Chromium process serving pid, as Windows
// names it through Z:; empty if none runs or it has none of its own.
std::wstring ChromiumTempFolderOf(DWORD pid) {
  const std::string mark = "standin-chromium-" + std::to_string(pid) + "-";
  std::string folder;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  do {
    if (found.cFileName[0] < L'0' || found.cFileName[0] > L'9') continue;
    // Chromium's own processes, not the shells that start it.
    const std::wstring proc = std::wstring(L"Z:\\proc\\") + found.cFileName;
    const std::string cmdline = FileText(proc + L"\\cmdline");
    const std::string program = cmdline.substr(0, cmdline.find('\0'));
    if (cmdline.find(mark) == std::string::npos || program.find("chromium") == std::string::npos)
      continue;
    const std::string env = '\0' + FileText(proc + L"\\environ");
    const size_t at = env.find(std::string("\0TMPDIR=", 8));
    if (at != std::string::npos) folder = env.substr(at + 8, env.find('\0', at + 8) - at - 8);
  } while (folder.empty() && FindNextFileW(search, &found));
  FindClose(search);
  if (folder.empty()) return {};
  std::replace(folder.begin(), folder.end(), '/', '\\');
  return L"Z:" + Wide(folder);
}

void TypeKey(WORD vk) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

void TypeUnicode(wchar_t c) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wScan = in[1].ki.wScan = c;
  in[0].ki.dwFlags = KEYEVENTF_UNICODE;
  in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

const COLORREF kBlue = RGB(0x30, 0x60, 0xC0);
const COLORREF kGreen = RGB(0x20, 0xA0, 0x40);
const COLORREF kRed = RGB(0xC0, 0x20, 0x20);
const COLORREF kYellow = RGB(0xFF, 0xFF, 0x00);

// A page whose whole top half is a link (yellow) on a blue page.
const char* kFirstPage =
    "<html><body style='margin:0;background:#3060c0'>"
    "<a href='/second' style='display:block;height:200px;background:#ff0'>next</a>"
    "<form action='/typed'><input name='v' style='font-size:20px'></form>"
    "<button onclick=\"window.open('/popup','p','width=400,height=300')\" "
    "style='position:absolute;left:0;top:400px;width:200px;height:60px'>open</button>"
    "</body></html>";

class ChromiumEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Page("/first", kFirstPage);
    server.Page("/second", "<html><body style='background:#20a040'>second page</body></html>");
    server.Page("/popup", "<html><body style='background:#c02020'>pop-up</body></html>");
    // Stripes one device pixel high at any scale: a canvas whose pixels are the
    // device's, black on its even rows, from 100 CSS pixels down.
    server.Page("/stripes",
                "<html><body style='margin:0;background:#fff'>"
                "<canvas id=c style='position:absolute;left:0;top:100px;width:100px;height:20px'></canvas>"
                "<script>const r = devicePixelRatio; c.width = 100 * r; c.height = 20 * r;"
                "const g = c.getContext('2d'); g.fillStyle = '#000';"
                "for (let y = 0; y < c.height; y += 2) g.fillRect(0, y, c.width, 1);</script></body></html>");
    server.Route("/private",
                 {401, "text/html; charset=utf-8",
                  "<html><body style='background:#c02020'>refused</body></html>",
                  {"WWW-Authenticate: Basic realm=\"Reports\""}});
  }

  // Starts the host on path; false (test failed or skipped) if it shows no page window.
  bool Start(const std::string& path) {
    LaunchOptions options;
    options.args = L"\"" + server.Url(path) + L"\" \"" + log.File(L"host.log") + L"\"";
    options.expectTrace = false;  // the engine's host has no runtime: no trace
    host = Launch(HostProgram(), options);
    if (!host) return false;
    window = WaitForTopLevel(host->pid(), L"ChromiumTestHost", 30000);
    if (!window) {
      ADD_FAILURE() << "no host window (exit code 3: the engine could not start Chromium)";
      return false;
    }
    WaitUntil([&] { return (view = FindDescendant(window, L"StandinChromiumPage")) != nullptr; },
              30000);
    EXPECT_NE(view, nullptr);
    return view != nullptr;
  }

  // A run the test has not ended ends as the user ends it: the window closed.
  void TearDown() override {
    if (!host || !window || !host->Running()) return;
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(host->WaitExit(30000), 0);
  }

  std::string Log() const { return FileText(log.File(L"host.log")); }

  bool WaitForLog(const std::string& text, DWORD timeoutMs = 20000) {
    return WaitUntil([&] { return Log().find(text) != std::string::npos; }, timeoutMs, 50);
  }

  HttpServer server;
  ScratchDir log;
  std::unique_ptr<Process> host;
  HWND window = nullptr;
  HWND view = nullptr;
};

TEST_F(ChromiumEngine, PaintsThePageFollowsAClickedLinkAndGoesBack) {
  if (!Start("/first")) return;
  ASSERT_TRUE(WaitForColour(view, 400, 100, kYellow));
  EXPECT_TRUE(Near(Pixel(view, 400, 300), kBlue));
  EXPECT_EQ(SendMessageW(window, kCanGoBack, 0, 0), 0) << "the first page has nothing before it";

  ClickAt(view, 400, 100);
  ASSERT_TRUE(WaitForColour(view, 400, 300, kGreen));
  EXPECT_EQ(server.Hits("/second"), 1);
  EXPECT_EQ(SendMessageW(window, kCanGoBack, 0, 0), 1);

  PostMessageW(window, kGoBack, 0, 0);
  ASSERT_TRUE(WaitForColour(view, 400, 100, kYellow));
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(window, kCanGoBack, 0, 0) == 0; }, 10000));
}

// Above 96 DPI the page is laid out in CSS pixels and painted at the device's
// scale: stripes one device pixel high stay apart (a smaller frame stretched to
// the window would paint them in pairs).
class ChromiumEngineDpi : public ChromiumEngine, public ::testing::WithParamInterface<int> {};

TEST_P(ChromiumEngineDpi, ThePageIsSharpAtTheMonitorsScale) {
  const int dpi = GetParam();
  LogPixelsOverride override(dpi);
  if (!Start("/stripes")) return;
  const int top = 100 * dpi / 96;
  auto brightness = [&](int y) { return static_cast<int>(GetGValue(Pixel(view, 40, y))); };
  auto striped = [&] {
    for (int k = 0; k < 5; ++k)
      if (brightness(top + 2 * k + 1) - brightness(top + 2 * k) < 80) return false;
    return true;
  };
  EXPECT_TRUE(WaitUntil(striped, 20000, 50)) << [&] {
    std::string rows;
    for (int y = top - 1; y < top + 10; ++y) rows += " " + std::to_string(brightness(y));
    return "rows from " + std::to_string(top - 1) + ":" + rows;
  }();
}

INSTANTIATE_TEST_SUITE_P(Dpi, ChromiumEngineDpi, ::testing::Values(96, 144, 192));

TEST_F(ChromiumEngine, KeysTypedIntoATextFieldArriveWithTheirCharacters) {
  if (!Start("/first")) return;
  ASSERT_TRUE(WaitForColour(view, 400, 100, kYellow));
  ClickAt(view, 40, 212);  // into the text field
  for (WORD vk : {'O', 'L'}) TypeKey(vk);
  TypeUnicode(L'\u00e1');  // á
  TypeUnicode(L'\u20ac');  // €
  TypeKey(VK_BACK);        // edits: the euro sign goes again
  TypeKey(VK_RETURN);      // submits the form
  EXPECT_TRUE(WaitForLog("/typed?v=ol%C3%A1\n")) << Log();
}

TEST_F(ChromiumEngine, APopUpGetsAWindowOfItsOwn) {
  if (!Start("/first")) return;
  ASSERT_TRUE(WaitForColour(view, 400, 100, kYellow));
  ClickAt(view, 100, 430);
  HWND popup = WaitForTopLevel(host->pid(), L"StandinChromiumPopup", 20000);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(WaitForLog("popup "));
  HWND popupView = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] { return (popupView = FindDescendant(popup, L"StandinChromiumPage")) != nullptr; }));
  EXPECT_TRUE(WaitForColour(popupView, 50, 50, kRed));
  // The host's page keeps no history of the pop-up's.
  EXPECT_EQ(SendMessageW(window, kCanGoBack, 0, 0), 0);
}

TEST_F(ChromiumEngine, ACredentialsRequestIsRefusedWithoutAPrompt) {
  if (!Start("/private")) return;
  EXPECT_TRUE(WaitForLog("credentials 127.0.0.1 " + std::to_string(server.port()) + " Reports"))
      << Log();
  EXPECT_TRUE(WaitForColour(view, 100, 100, kRed)) << "the server's refusal is shown";
  for (HWND w : TopLevelWindows(host->pid())) EXPECT_NE(ClassName(w), L"#32770");
}

TEST_F(ChromiumEngine, ClosingTheWindowLeavesNoChromiumBehind) {
  if (!Start("/second")) return;
  ASSERT_TRUE(WaitForColour(view, 100, 100, kGreen));
  ASSERT_GT(ChromiumProcessesOf(host->pid()), 0);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(host->WaitExit(30000), 0);
  EXPECT_EQ(ChromiumProcessesOf(host->pid()), 0);
}

TEST_F(ChromiumEngine, KillingTheProcessLeavesNoChromiumBehind) {
  if (!Start("/second")) return;
  ASSERT_TRUE(WaitForColour(view, 100, 100, kGreen));
  DWORD pid = host->pid();
  ASSERT_GT(ChromiumProcessesOf(pid), 0);
  ASSERT_GT(ProfileFoldersOf(pid), 0);
  // Chromium's singleton (a socket and its folder, org.chromium.Chromium.*)
  // lives in a temporary folder of its own, not the system's.
  const std::wstring temp = ChromiumTempFolderOf(pid);
  ASSERT_NE(temp, L"") << "Chromium runs with the system's temporary folder";
  EXPECT_EQ(Matches(temp + L"\\org.chromium.Chromium.*"), 1) << Utf8(temp);
  host->Kill();
  // The launcher that removes the profile names it on its command line and
  // removes it as its last step, once every Chromium process has ended: when
  // no process names the folder any more, it must be gone.
  ASSERT_TRUE(WaitUntil([&] { return ChromiumProcessesOf(pid) == 0; }, 20000)) << "Chromium outlived the program";
  EXPECT_EQ(ProfileFoldersOf(pid), 0) << "Chromium's profile stays in the temporary folder";
  EXPECT_FALSE(FileExists(temp)) << "Chromium's temporary folder stays: " << Utf8(temp);
}

}  // namespace
