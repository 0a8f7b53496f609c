// chromium_host.exe <url> <log file>
// One top-level window ("ChromiumTestHost") with one page of the Chromium
// engine filling it. What the page asks of its host is written to the log,
// one line each ("navigation <url>", "credentials <host> <port> <realm>",
// "popup <url>", "shown <url>"). Messages a test may send to the window:
//   WM_APP+1 go back (if the page can), WM_APP+2 print, WM_APP+3 can-go-back (result 1/0),
//   WM_APP+4 the colour painted at (LOWORD(wParam), HIWORD(wParam)) of window lParam of this
//   process (a page or pop-up page window; a test in another process cannot read them under Wine).
// Exit code 0 after the window closed, 3 when the engine cannot start.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>

#include "chromium/chromium_engine.h"

namespace {

constexpr UINT kGoBack = WM_APP + 1;
constexpr UINT kPrint = WM_APP + 2;
constexpr UINT kCanGoBack = WM_APP + 3;
constexpr UINT kPixel = WM_APP + 4;

std::wstring g_logPath;

void Log(const std::wstring& line) {
  HANDLE file = CreateFileW(g_logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::wstring text = line + L"\n";
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), n, nullptr, nullptr);
  DWORD written;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size() - 1), &written, nullptr);
  CloseHandle(file);
}

class LoggingHost : public standin::PageHost {
 public:
  bool AllowNavigation(const std::wstring& url, bool) override {
    Log(L"navigation " + url);
    return true;
  }
  bool AllowCredentialsPrompt(bool, const std::wstring& host, int port, const std::wstring& realm,
                              const std::wstring&) override {
    Log(L"credentials " + host + L" " + std::to_wstring(port) + L" " + realm);
    return false;
  }
  bool AllowCertificateError(int, const std::wstring& url) override {
    Log(L"certificate " + url);
    return false;
  }
  bool AllowPopup(const std::wstring& url) override {
    Log(L"popup " + url);
    return true;
  }
  void PageShown(const std::wstring& url, const std::wstring&) override { Log(L"shown " + url); }
};

std::unique_ptr<standin::PageEngine> g_engine;
std::unique_ptr<standin::PageView> g_view;
LoggingHost g_host;

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      if (g_view) MoveWindow(g_view->Window(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      // As the program's browser area does: the focus goes on by a posted message.
      if (g_view) PostMessageW(g_view->Window(), WM_SETFOCUS, 0, 0);
      return 0;
    case kGoBack:
      if (g_view && g_view->CanGoBack()) g_view->GoBack();
      return 0;
    case kPrint:
      if (g_view) g_view->Print();
      return 0;
    case kCanGoBack:
      return g_view && g_view->CanGoBack() ? 1 : 0;
    case kPixel: {
      HWND target = reinterpret_cast<HWND>(lp);
      DWORD pid = 0;
      GetWindowThreadProcessId(target, &pid);
      if (pid != GetCurrentProcessId()) return CLR_INVALID;
      HDC dc = GetDC(target);
      COLORREF colour = GetPixel(dc, LOWORD(wp), HIWORD(wp));
      ReleaseDC(target, dc);
      return colour;
    }
    case WM_DESTROY:
      g_view.reset();
      if (g_engine) g_engine->Shutdown();
      g_engine.reset();
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring url = argc > 1 ? argv[1] : L"about:blank";
  g_logPath = argc > 2 ? argv[2] : L"chromium_host.log";

  g_engine = standin::CreateChromiumEngine();
  if (!g_engine) {
    Log(L"engine none");
    return 3;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"ChromiumTestHost";
  RegisterClassW(&wc);
  UINT dpi = GetDpiForSystem();
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"Chromium test host",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, MulDiv(800, dpi, 96),
                                MulDiv(600, dpi, 96), nullptr, nullptr, instance, nullptr);
  RECT client;
  GetClientRect(window, &client);
  g_view = g_engine->CreateView(window, client,
                                WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP,
                                url, &g_host);
  if (!g_view) {
    Log(L"view none");
    DestroyWindow(window);
    return 4;
  }
  Log(L"view created");
  ShowWindow(window, SW_SHOWNORMAL);
  SetFocus(g_view->Window());
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
