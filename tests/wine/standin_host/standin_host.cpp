// standin_host.exe [--decline-auth] [--block-popups] <url>
// A minimal embedder of the runtime: one top-level window ("StandinTestHost")
// with one browser filling its client area, created once the runtime reports
// its context ready. Messages a test may post to the window:
//   WM_APP+10  one step back (on the runtime's UI thread, if it can go back)
//   WM_APP+11  print
// Closing the window closes the browser, waits for it, shuts the runtime down
// and exits with 0. A helper start (--type=...) exits with the runtime's code;
// a failed cef_initialize exits with 2, a libcef.dll that won't load with 3.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <string>
#include <vector>

#include "runtime_api/cef_runtime_api.h"

namespace {

constexpr UINT WM_READY = WM_APP + 1;
constexpr UINT WM_CLOSED = WM_APP + 2;
constexpr UINT WM_BACK = WM_APP + 10;
constexpr UINT WM_PRINT_PAGE = WM_APP + 11;

#define DECLARE_ENTRY(name) name##_fn name;
struct Runtime { CEF_RUNTIME_ENTRY_POINTS(DECLARE_ENTRY) } cef;

HWND g_window = nullptr;
std::wstring g_url = L"about:blank";
bool g_declineAuth = false, g_blockPopups = false;
std::atomic<int> g_browserId{0};
std::atomic<bool> g_closed{false};

void CEF_RUNTIME_CALL OnContextReady(void*) { PostMessageW(g_window, WM_READY, 0, 0); }
void CEF_RUNTIME_CALL OnAfterCreated(void*, int id) {
  g_browserId = id;
  PostMessageW(g_window, WM_SIZE, 0, 0);
}
void CEF_RUNTIME_CALL OnBeforeClose(void*, int) {
  g_closed = true;
  PostMessageW(g_window, WM_CLOSED, 0, 0);
}
int CEF_RUNTIME_CALL DeclineAuth(void*, int, int, const wchar_t*, int, const wchar_t*, const wchar_t*) {
  return 0;
}
int CEF_RUNTIME_CALL BlockPopup(void*, int, const wchar_t*) { return 1; }
void CEF_RUNTIME_CALL BackTask(void*) {
  int id = g_browserId;
  if (cef.cef_browser_can_go_back(id)) cef.cef_browser_go_back(id);
}

cef_client_t g_client{};

void CreateBrowser() {
  g_client.on_after_created = OnAfterCreated;
  g_client.on_before_close = OnBeforeClose;
  if (g_declineAuth) g_client.get_auth_credentials = DeclineAuth;
  if (g_blockPopups) g_client.on_before_popup = BlockPopup;
  cef_window_info_t info{};
  info.parent = g_window;
  GetClientRect(g_window, &info.bounds);
  info.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;
  info.window_name = L"";
  cef_browser_settings_t settings{sizeof settings, 0};
  cef.cef_browser_host_create_browser(&info, &g_client, g_url.c_str(), &settings, nullptr,
                                      cef.cef_request_context_get_global_context());
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_READY:
      CreateBrowser();
      return 0;
    case WM_SIZE:
      if (HWND browser = g_browserId ? cef.cef_browser_host_get_window_handle(g_browserId) : nullptr) {
        RECT r;
        GetClientRect(hwnd, &r);
        SetWindowPos(browser, nullptr, 0, 0, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_BACK:
      if (g_browserId) cef.cef_post_task(CEF_THREAD_UI, BackTask, nullptr);
      return 0;
    case WM_PRINT_PAGE:
      if (g_browserId) cef.cef_browser_host_print(g_browserId);
      return 0;
    case WM_CLOSE:
      if (g_browserId && !g_closed) {
        cef.cef_browser_host_close_browser(g_browserId, 0);
        DWORD start = GetTickCount();
        MSG m;
        while (!g_closed && GetTickCount() - start < 10000) {
          MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
          while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        }
      }
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dll = exe;
  dll = dll.substr(0, dll.find_last_of(L'\\') + 1) + L"libcef.dll";
  HMODULE lib = LoadLibraryW(dll.c_str());
  if (!lib) return 3;
#define LOAD_ENTRY(name) cef.name = reinterpret_cast<name##_fn>(reinterpret_cast<void*>(GetProcAddress(lib, #name))); if (!cef.name) return 3;
  CEF_RUNTIME_ENTRY_POINTS(LOAD_ENTRY)

  cef_main_args_t args{instance, argc, argv};
  cef_app_callbacks_t app{nullptr, OnContextReady};
  int code = cef.cef_execute_process(&args, &app);
  if (code >= 0) return code;

  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a == L"--decline-auth") g_declineAuth = true;
    else if (a == L"--block-popups") g_blockPopups = true;
    else if (a.rfind(L"--", 0) != 0) g_url = a;
  }

  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"StandinTestHost";
  RegisterClassW(&wc);
  g_window = CreateWindowExW(0, wc.lpszClassName, L"Standin test host",
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 800, 600, nullptr,
                             nullptr, instance, nullptr);

  cef_settings_t settings{};
  settings.size = sizeof settings;
  settings.browser_subprocess_path = L"";
  settings.multi_threaded_message_loop = 1;
  settings.no_sandbox = 1;
  settings.log_severity = CEF_LOGSEVERITY_DISABLE;
  if (!cef.cef_initialize(&args, &settings, &app)) return 2;

  ShowWindow(g_window, show);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  cef.cef_shutdown();
  return 0;
}
