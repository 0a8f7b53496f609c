// standin_host.exe [options] <url>
// A minimal embedder of the runtime, on its real C interface: one top-level
// window ("StandinTestHost") with one browser filling its client area, created
// once the runtime reports its context ready. Messages a test may post:
//   WM_APP+10  one step back (a task on the runtime's UI thread)
//   WM_APP+11  print
// Closing the window asks the browser to close (close_browser); the window
// goes when the runtime answers (a second WM_CLOSE, or on_before_close), then
// the runtime is shut down and the host exits with 0. A helper start
// (--type=...) exits with the runtime's code; a failed cef_initialize exits
// with 2, a libcef.dll that won't load with 3.
// Options that make the host a test of the interface:
//   --decline-auth        get_auth_credentials answers 0
//   --block-popups        on_before_popup answers 1
//   --keep-popup-client   on_before_popup keeps the reference of its client
//   --do-close=0|1|destroy  do_close answers 0; answers 1 (the window goes
//                         with the host's); destroys the browser window and
//                         answers 1. Without it do_close is null.
//   --leak                keeps a browser reference for ever
//   --underflow           releases a browser once too often
//   --leave-browser       closes the window without closing the browser
//   --task-at-close       posts a task from on_before_close and after shutdown
//   --shutdown-on-thread  first calls cef_shutdown on a thread of its own
//   --add-switches        adds switches for the browser process
//   --call-unexpected     calls members a simple embedder never calls
//   --root=<folder>       the runtime's root folder (root_cache_path)
//   --external-pump       external_message_pump beside the runtime's own thread
// What the host saw goes into the runtime's trace as "host_<event>" lines.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cwchar>
#include <mutex>
#include <string>

#include "capi/cef_capi.h"
#include "runtime/trace.h"

namespace {

constexpr UINT WM_READY = WM_APP + 1;
constexpr UINT WM_BROWSER_CLOSED = WM_APP + 2;
constexpr UINT WM_CLOSE_HANDLED = WM_APP + 3;
constexpr UINT WM_BACK = WM_APP + 10;
constexpr UINT WM_PRINT_PAGE = WM_APP + 11;

#define DECLARE_ENTRY(name) decltype(&::name) name;
struct Runtime { CEF_RUNTIME_ENTRY_POINTS(DECLARE_ENTRY) } cef;

struct Options {
  bool declineAuth = false, blockPopups = false, leak = false, underflow = false;
  bool leaveBrowser = false, taskAtClose = false, addSwitches = false, callUnexpected = false;
  bool externalPump = false, keepPopupClient = false, shutdownOnThread = false;
  std::wstring doClose;  // "", "0", "1", "destroy"
  std::wstring root;
  std::wstring url = L"about:blank";
} g_options;

HWND g_window = nullptr;
std::atomic<bool> g_closed{false};
bool g_closeRequested = false;
int g_wmCloses = 0;

// ---- notes in the runtime's trace ---------------------------------------------

// The runtime's own trace writer: its lines and the runtime's never overwrite
// each other.
void Note(const std::string& event, const std::string& details = "") { standin::Trace("host_" + event, details); }

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// ---- reference-counted objects of the host --------------------------------------

template <class T>
struct Object {
  T cef{};
  std::atomic<int> refs{1};
  void (*onReleased)() = nullptr;  // when the count reaches 0 (never freed: the host is short-lived)
};

template <class T>
Object<T>* ObjectOf(cef_base_ref_counted_t* base) { return reinterpret_cast<Object<T>*>(base); }
template <class T>
void CEF_CALLBACK AddRef(cef_base_ref_counted_t* self) { ++ObjectOf<T>(self)->refs; }
template <class T>
int CEF_CALLBACK Release(cef_base_ref_counted_t* self) {
  Object<T>* object = ObjectOf<T>(self);
  if (--object->refs != 0) return 0;
  if (object->onReleased) object->onReleased();
  return 1;
}
template <class T>
int CEF_CALLBACK HasOneRef(cef_base_ref_counted_t* self) { return ObjectOf<T>(self)->refs == 1; }
template <class T>
int CEF_CALLBACK HasAtLeastOneRef(cef_base_ref_counted_t* self) { return ObjectOf<T>(self)->refs >= 1; }

template <class T>
T* Make() {
  auto* object = new Object<T>;
  auto* base = reinterpret_cast<cef_base_ref_counted_t*>(&object->cef);
  base->size = sizeof(T);
  base->add_ref = AddRef<T>;
  base->release = Release<T>;
  base->has_one_ref = HasOneRef<T>;
  base->has_at_least_one_ref = HasAtLeastOneRef<T>;
  return &object->cef;
}

template <class T>
T* Ref(T* object) {
  auto* base = reinterpret_cast<cef_base_ref_counted_t*>(object);
  base->add_ref(base);
  return object;
}
template <class T>
void Unref(T* object) {
  if (!object) return;
  auto* base = reinterpret_cast<cef_base_ref_counted_t*>(object);
  base->release(base);
}

cef_string_t View(const wchar_t* text) {
  return {reinterpret_cast<char16_t*>(const_cast<wchar_t*>(text)), wcslen(text), nullptr};
}

// ---- the browser ------------------------------------------------------------------

std::mutex g_browserLock;
cef_browser_t* g_browser = nullptr;  // the reference from on_after_created

cef_browser_t* Browser() {  // with a reference for the caller, or null
  std::lock_guard lock(g_browserLock);
  return g_browser ? Ref(g_browser) : nullptr;
}

HWND BrowserWindow() {
  cef_browser_t* browser = Browser();
  if (!browser) return nullptr;
  cef_browser_host_t* host = browser->get_host(browser);
  HWND window = host->get_window_handle(host);
  Unref(host);
  Unref(browser);
  return window;
}

// ---- tasks --------------------------------------------------------------------------

void CEF_CALLBACK GoBackTask(cef_task_t*) {
  cef_browser_t* browser = Browser();
  if (!browser) return;
  if (browser->is_valid(browser) && browser->can_go_back(browser)) browser->go_back(browser);
  Unref(browser);
}

void CEF_CALLBACK NotedTask(cef_task_t*) { Note("task_ran"); }

int PostTask(void(CEF_CALLBACK* execute)(cef_task_t*), void (*onReleased)()) {
  cef_task_t* task = Make<cef_task_t>();
  task->execute = execute;
  ObjectOf<cef_task_t>(&task->base)->onReleased = onReleased;
  return cef.cef_post_task(TID_UI, task);  // the runtime releases it, run or not
}

void PostNotedTask(const char* when) {
  int ret = PostTask(NotedTask, [] { Note("task_released"); });
  Note("task", std::string("when=") + when + " posted=" + std::to_string(ret));
}

// ---- the application ----------------------------------------------------------------

void CEF_CALLBACK OnContextInitialized(cef_browser_process_handler_t*) {
  PostMessageW(g_window, WM_READY, 0, 0);
}

cef_browser_process_handler_t* g_processHandler = nullptr;
cef_browser_process_handler_t* CEF_CALLBACK GetBrowserProcessHandler(cef_app_t*) { return Ref(g_processHandler); }

void CEF_CALLBACK OnBeforeCommandLineProcessing(cef_app_t*, const cef_string_t* processType,
                                                cef_command_line_t* commandLine) {
  std::wstring type = processType && processType->str
                          ? std::wstring(reinterpret_cast<wchar_t*>(processType->str), processType->length)
                          : L"";
  if (!processType && g_options.addSwitches) {
    cef_string_t gpu = View(L"disable-gpu"), added = View(L"host-added"), yes = View(L"yes"),
                  lang = View(L"lang");
    commandLine->append_switch(commandLine, &gpu);
    commandLine->append_switch_with_value(commandLine, &added, &yes);
    cef_string_userfree_t value = commandLine->get_switch_value(commandLine, &lang);
    std::wstring langValue = value ? std::wstring(reinterpret_cast<wchar_t*>(value->str), value->length) : L"";
    cef.cef_string_userfree_utf16_free(value);
    Note("command_line", "null_type=1 has_lang=" + std::to_string(commandLine->has_switch(commandLine, &lang)) +
                             " lang=" + Narrow(langValue));
  } else if (processType) {
    Note("command_line", "null_type=0 type=" + Narrow(type));
  }
  Unref(commandLine);
}

// ---- the client ----------------------------------------------------------------------

// Members the runtime records as unexpected; their answers are neutral.
void CallUnexpected(cef_browser_t* browser) {
  browser->reload_ignore_cache(browser);
  cef_browser_host_t* host = browser->get_host(browser);
  double zoom = host->get_default_zoom_level(host);
  cef_frame_t* frame = browser->get_main_frame(browser);
  cef_string_userfree_t source = frame->get_url(frame);
  cef_v8context_t* context = frame->get_v8context(frame);
  Note("unexpected_answers", "zoom=" + std::to_string(static_cast<int>(zoom)) +
                                 " v8context=" + (context ? "1" : "0") +
                                 " url=" + (source && source->length ? "1" : "0"));
  cef.cef_string_userfree_utf16_free(source);
  Unref(frame);
  Unref(host);
}

void CEF_CALLBACK OnAfterCreated(cef_life_span_handler_t*, cef_browser_t* browser) {
  if (browser->is_popup(browser)) {  // a page's pop-up: the runtime's window, not ours to keep
    Unref(browser);
    return;
  }
  if (g_options.callUnexpected) CallUnexpected(browser);
  if (g_options.leak) Ref(browser);
  if (g_options.underflow) Unref(browser);
  {
    std::lock_guard lock(g_browserLock);
    g_browser = browser;  // keeps the argument's reference
  }
  PostMessageW(g_window, WM_SIZE, 0, 0);
}

int CEF_CALLBACK DoClose(cef_life_span_handler_t*, cef_browser_t* browser) {
  int ret = g_options.doClose == L"0" ? 0 : 1;
  if (g_options.doClose == L"destroy") {
    cef_browser_host_t* host = browser->get_host(browser);
    DestroyWindow(host->get_window_handle(host));  // the runtime's UI thread owns it
    Unref(host);
  } else if (g_options.doClose == L"1") {
    PostMessageW(g_window, WM_CLOSE_HANDLED, 0, 0);
  }
  Unref(browser);
  return ret;
}

void CEF_CALLBACK OnBeforeClose(cef_life_span_handler_t*, cef_browser_t* browser) {
  if (browser->is_popup(browser)) {
    Unref(browser);
    return;
  }
  cef_browser_t* kept;
  {
    std::lock_guard lock(g_browserLock);
    kept = g_browser;
    g_browser = nullptr;
  }
  Unref(kept);
  Unref(browser);
  if (g_options.taskAtClose) PostNotedTask("before_close");
  g_closed = true;
  PostMessageW(g_window, WM_BROWSER_CLOSED, 0, 0);
}

int CEF_CALLBACK DeclineAuth(cef_request_handler_t*, cef_browser_t* browser, const cef_string_t*, int,
                             const cef_string_t*, int, const cef_string_t*, const cef_string_t*,
                             cef_auth_callback_t* callback) {
  Unref(browser);
  Unref(callback);
  return 0;
}

int CEF_CALLBACK BlockPopup(cef_life_span_handler_t*, cef_browser_t* browser, cef_frame_t* frame,
                            const cef_string_t*, const cef_string_t*, cef_window_open_disposition_t, int,
                            const cef_popup_features_t*, cef_window_info_t*, cef_client_t** client,
                            cef_browser_settings_t*, cef_dictionary_value_t**, int*) {
  Unref(browser);
  Unref(frame);
  if (!g_options.keepPopupClient) Unref(*client);  // the callee's reference
  return 1;
}

cef_life_span_handler_t* g_lifeSpan = nullptr;
cef_request_handler_t* g_requests = nullptr;
cef_life_span_handler_t* CEF_CALLBACK GetLifeSpanHandler(cef_client_t*) { return Ref(g_lifeSpan); }
cef_request_handler_t* CEF_CALLBACK GetRequestHandler(cef_client_t*) { return Ref(g_requests); }

cef_app_t* MakeApp() {
  g_processHandler = Make<cef_browser_process_handler_t>();
  g_processHandler->on_context_initialized = OnContextInitialized;
  cef_app_t* app = Make<cef_app_t>();
  app->on_before_command_line_processing = OnBeforeCommandLineProcessing;
  app->get_browser_process_handler = GetBrowserProcessHandler;
  return app;
}

cef_client_t* MakeClient() {
  g_lifeSpan = Make<cef_life_span_handler_t>();
  g_lifeSpan->on_after_created = OnAfterCreated;
  g_lifeSpan->on_before_close = OnBeforeClose;
  if (!g_options.doClose.empty()) g_lifeSpan->do_close = DoClose;
  if (g_options.blockPopups) g_lifeSpan->on_before_popup = BlockPopup;
  g_requests = Make<cef_request_handler_t>();
  if (g_options.declineAuth) g_requests->get_auth_credentials = DeclineAuth;
  cef_client_t* client = Make<cef_client_t>();
  client->get_life_span_handler = GetLifeSpanHandler;
  client->get_request_handler = GetRequestHandler;
  return client;
}

void CreateBrowser() {
  cef_window_info_t info{};
  info.parent_window = g_window;
  RECT r;
  GetClientRect(g_window, &r);
  info.bounds = {0, 0, r.right, r.bottom};
  info.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;
  // A browser left to the runtime's shutdown is destroyed while this thread
  // serves nothing: its window must not notify ours, or both wait for ever.
  if (g_options.leaveBrowser) info.ex_style = WS_EX_NOPARENTNOTIFY;
  cef_browser_settings_t settings{};
  settings.size = sizeof settings;
  cef_string_t url = View(g_options.url.c_str());
  cef.cef_browser_host_create_browser(&info, MakeClient(), &url, &settings, nullptr,
                                      cef.cef_request_context_get_global_context());
}

DWORD WINAPI ShutDownRuntime(void*) {
  cef.cef_shutdown();
  return 0;
}

// ---- the window -----------------------------------------------------------------------

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_READY:
      CreateBrowser();
      return 0;
    case WM_SIZE:
      if (HWND browser = BrowserWindow()) {
        RECT r;
        GetClientRect(hwnd, &r);
        SetWindowPos(browser, nullptr, 0, 0, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_BACK:
      PostTask(GoBackTask, nullptr);
      return 0;
    case WM_PRINT_PAGE:
      if (cef_browser_t* browser = Browser()) {
        cef_browser_host_t* host = browser->get_host(browser);
        host->print(host);
        Unref(host);
        Unref(browser);
      }
      return 0;
    case WM_CLOSE:
      Note("wm_close", "n=" + std::to_string(++g_wmCloses));
      if (g_options.leaveBrowser) {  // the runtime's shutdown finds the browser
        ShowWindow(hwnd, SW_HIDE);
        PostQuitMessage(0);
        return 0;
      }
      if (!g_closeRequested && !g_closed) {
        if (cef_browser_t* browser = Browser()) {
          g_closeRequested = true;
          cef_browser_host_t* host = browser->get_host(browser);
          host->close_browser(host, 0);
          Unref(host);
          Unref(browser);
          return 0;
        }
      }
      DestroyWindow(hwnd);
      return 0;
    case WM_BROWSER_CLOSED:
    case WM_CLOSE_HANDLED:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// The tests' time scale (MIREL_TIME_SCALE, as the tests read it): a slow
// machine stretches every bound on something that should happen.
DWORD TimeScale() {
  wchar_t text[16];
  const DWORD n = GetEnvironmentVariableW(L"MIREL_TIME_SCALE", text, 16);
  const long value = n > 0 && n < 16 ? wcstol(text, nullptr, 10) : 1;
  return static_cast<DWORD>(value >= 1 && value <= 100 ? value : 1);
}

// Waits (serving messages) until the browser has closed, bounded.
void WaitForBrowserClosed() {
  const DWORD start = GetTickCount(), limit = 10000 * TimeScale();
  MSG m;
  auto open = [] {
    std::lock_guard lock(g_browserLock);
    return g_browser != nullptr;
  };
  while (!g_closed && open() && GetTickCount() - start < limit) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
}

std::wstring LibraryPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"libcef.dll";
}

void ReadOptions(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a == L"--decline-auth") g_options.declineAuth = true;
    else if (a == L"--block-popups") g_options.blockPopups = true;
    else if (a == L"--keep-popup-client") g_options.keepPopupClient = true;
    else if (a == L"--leak") g_options.leak = true;
    else if (a == L"--underflow") g_options.underflow = true;
    else if (a == L"--leave-browser") g_options.leaveBrowser = true;
    else if (a == L"--task-at-close") g_options.taskAtClose = true;
    else if (a == L"--shutdown-on-thread") g_options.shutdownOnThread = true;
    else if (a == L"--add-switches") g_options.addSwitches = true;
    else if (a == L"--call-unexpected") g_options.callUnexpected = true;
    else if (a.rfind(L"--do-close=", 0) == 0) g_options.doClose = a.substr(11);
    else if (a.rfind(L"--root=", 0) == 0) g_options.root = a.substr(7);
    else if (a == L"--external-pump") g_options.externalPump = true;
    else if (a.rfind(L"--", 0) != 0) g_options.url = a;
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  HMODULE lib = LoadLibraryW(LibraryPath().c_str());
  if (!lib) return 3;
#define LOAD_ENTRY(name)                                                                  \
  cef.name = reinterpret_cast<decltype(&::name)>(reinterpret_cast<void*>(GetProcAddress(lib, #name))); \
  if (!cef.name) return 3;
  CEF_RUNTIME_ENTRY_POINTS(LOAD_ENTRY)
  ReadOptions(argc, argv);

  cef_main_args_t args{instance};
  cef_app_t* app = MakeApp();
  int code = cef.cef_execute_process(&args, Ref(app), nullptr);
  if (code >= 0) return code;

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
  settings.multi_threaded_message_loop = 1;
  settings.no_sandbox = 1;
  settings.log_severity = LOGSEVERITY_DISABLE;
  settings.external_message_pump = g_options.externalPump;
  settings.root_cache_path = View(g_options.root.c_str());
  if (!cef.cef_initialize(&args, &settings, Ref(app), nullptr)) {
    using GetExitCode = int (*)();
    auto exitCode = reinterpret_cast<GetExitCode>(reinterpret_cast<void*>(GetProcAddress(lib, "cef_get_exit_code")));
    Note("init_failed", "exit_code=" + std::to_string(exitCode ? exitCode() : -1));
    return 2;
  }

  ShowWindow(g_window, show);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (!g_options.leaveBrowser) WaitForBrowserClosed();
  if (g_options.shutdownOnThread) {
    HANDLE thread = CreateThread(nullptr, 0, ShutDownRuntime, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    Note("shutdown_thread_returned");
  }
  cef.cef_shutdown();
  if (g_options.taskAtClose) PostNotedTask("after_shutdown");
  if (IsWindow(g_window)) DestroyWindow(g_window);
  Unref(app);
  return 0;
}
