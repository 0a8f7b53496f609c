// The entry points of the stand-in libcef.dll (exported by name through
// exports.def), with the runtime's own signatures. Calls before cef_initialize
// or after cef_shutdown do nothing.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "logic/helper_args.h"
#include "logic/trace_format.h"
#include "runtime/browser_objects.h"
#include "runtime/browsers.h"
#include "runtime/downloads.h"
#include "runtime/cef_strings.h"
#include "runtime/failure_switches.h"
#include "runtime/helper_process.h"
#include "runtime/ref_counting.h"
#include "runtime/thread_stack.h"
#include "runtime/root_folder.h"
#include "runtime/step_times.h"
#include "runtime/trace.h"
#include "runtime/ui_thread.h"

using namespace standin;

namespace {

enum class State { kFresh, kRunning, kStopped };
std::atomic<State> g_state{State::kFresh};
DWORD g_initThread = 0;  // the thread that called cef_initialize: the only one cef_shutdown serves
// What cef_get_exit_code answers after a refused cef_initialize.
constexpr int kResultNormalExit = 0;
constexpr int kResultProcessNotified = 24;  // another process holds the root folder
std::atomic<int> g_exitCode{kResultNormalExit};
// The application, held from cef_initialize to cef_shutdown. Never destroyed
// with the library (a process may end without cef_shutdown).
auto& g_app = *new Held<cef_app_t>;

// The process's command line as the runtime reads it itself.
std::vector<std::wstring> ProcessArgv() {
  std::vector<std::wstring> argv;
  int argc = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!args) return argv;
  for (int i = 0; i < argc; ++i) argv.push_back(args[i]);
  LocalFree(args);
  return argv;
}

// Lets the application change the command line before the runtime reads its
// switches (process_type null in the browser process), and traces the result.
void ProcessCommandLine(cef_app_t* app, const std::wstring& processType, bool browserProcess) {
  auto state = std::make_shared<CommandLineState>(SwitchLine(ProcessArgv()));
  if (auto fn = MemberOf(app, &cef_app_t::on_before_command_line_processing)) {
    cef_string_t type = CefView(processType);
    fn(app, browserProcess ? nullptr : &type, NewCommandLineObject(state));
  }
  state->usable = false;  // usable only during the call
  if (browserProcess) {
    browsers::SetLoginPromptDisabled(state->line.Has(L"disable-chrome-login-prompt"));
    browsers::SetProxyServer(state->line.Value(L"proxy-server"));
  }
  Trace("command_line", "type=" + Utf8(processType) + " switches=" + Utf8(state->line.SwitchList()));
}

// Another start on our root folder: on_already_running_app_relaunch (UI thread).
void Relaunched(const std::wstring& commandLine, const std::wstring& cwd) {
  int ret = -1;
  auto handler = Fetch(g_app.get(), &cef_app_t::get_browser_process_handler, "cef_browser_process_handler_t");
  if (auto fn = MemberOf(handler.get(), &cef_browser_process_handler_t::on_already_running_app_relaunch)) {
    int argc = 0;
    std::vector<std::wstring> argv;
    if (wchar_t** args = CommandLineToArgvW(commandLine.c_str(), &argc)) {
      for (int i = 0; i < argc; ++i) argv.push_back(args[i]);
      LocalFree(args);
    }
    auto state = std::make_shared<CommandLineState>(SwitchLine(argv));
    cef_string_t dir = CefView(cwd);
    ret = fn(handler.get(), NewCommandLineObject(state), &dir);
    state->usable = false;
  }
  Trace("relaunch", "ret=" + std::to_string(ret) + " cwd=" + Utf8(cwd));
}

// Every setting as the runtime got it.
void TraceSettings(const cef_settings_t& s) {
  auto text = [](const cef_string_t& t) { return Utf8(TextOf(&t)); };
  auto n = [](long long v) { return std::to_string(v); };
  Trace("settings",
        "no_sandbox=" + n(s.no_sandbox) + " chrome_runtime=" + n(s.chrome_runtime) +
            " multi_threaded_message_loop=" + n(s.multi_threaded_message_loop) +
            " external_message_pump=" + n(s.external_message_pump) +
            " windowless_rendering_enabled=" + n(s.windowless_rendering_enabled) +
            " command_line_args_disabled=" + n(s.command_line_args_disabled) +
            " persist_session_cookies=" + n(s.persist_session_cookies) +
            " persist_user_preferences=" + n(s.persist_user_preferences) + " log_severity=" + n(s.log_severity) +
            " log_items=" + n(s.log_items) + " pack_loading_disabled=" + n(s.pack_loading_disabled) +
            " remote_debugging_port=" + n(s.remote_debugging_port) +
            " uncaught_exception_stack_size=" + n(s.uncaught_exception_stack_size) +
            " background_color=" + n(s.background_color) +
            " cookieable_schemes_exclude_defaults=" + n(s.cookieable_schemes_exclude_defaults) +
            " chrome_app_icon_id=" + n(s.chrome_app_icon_id) +
            " browser_subprocess_path=" + text(s.browser_subprocess_path) +
            " framework_dir_path=" + text(s.framework_dir_path) + " main_bundle_path=" + text(s.main_bundle_path) +
            " user_agent=" + text(s.user_agent) + " user_agent_product=" + text(s.user_agent_product) +
            " locale=" + text(s.locale) + " log_file=" + text(s.log_file) +
            " javascript_flags=" + text(s.javascript_flags) + " resources_dir_path=" + text(s.resources_dir_path) +
            " locales_dir_path=" + text(s.locales_dir_path) +
            " accept_language_list=" + text(s.accept_language_list) +
            " cookieable_schemes_list=" + text(s.cookieable_schemes_list) +
            " chrome_policy_id=" + text(s.chrome_policy_id) + " cache_path=" + text(s.cache_path) +
            " root_cache_path=" + text(s.root_cache_path));
}

// Settings the runtime cannot run with; empty when none.
std::string RefusedSettings(const cef_settings_t& s) {
  if (s.multi_threaded_message_loop && s.external_message_pump) return "multi_threaded_message_loop+external_message_pump";
  return "";
}

bool g_windowless = false;  // windowless_rendering_enabled of cef_initialize

// on_context_initialized of the application's browser-process handler (UI thread).
void ContextReady() {
  root_folder::Listen(Relaunched);
  Trace("context_ready");
  auto handler = Fetch(g_app.get(), &cef_app_t::get_browser_process_handler,
                       "cef_browser_process_handler_t");
  if (auto fn = MemberOf(handler.get(), &cef_browser_process_handler_t::on_context_initialized))
    fn(handler.get());
}

std::string RectText(const cef_rect_t& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.x + r.width) + "," +
         std::to_string(r.y + r.height);
}

bool Running() { return g_state == State::kRunning && ui::Running(); }

// A test holds the runtime at a step until it signals the event named by the
// variable (made here if the test has not made it yet); null without one. Kept
// open for the life of the process.
HANDLE HoldEvent(const wchar_t* variable) {
  const std::wstring name = EnvString(variable);
  return name.empty() ? nullptr : CreateEventW(nullptr, TRUE, FALSE, name.c_str());
}
HANDLE g_createHold = nullptr;

// Nothing of the shutdown happens before the test lets it go (the pages'
// requests still on their way can then be waited for); messages sent to the
// caller's thread are served meanwhile.
void WaitForShutdownHold() {
  HANDLE hold = HoldEvent(L"STANDIN_CEF_HOLD_SHUTDOWN");
  if (!hold) return;
  if (WaitForSingleObject(hold, 0) == WAIT_TIMEOUT) Trace("shutdown_held");
  while (MsgWaitForMultipleObjects(1, &hold, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  CloseHandle(hold);
}

// A task of the embedder: released after it ran, or when it never runs.
struct PostedTask {
  Held<cef_task_t> task;
  bool ran = false;
  ~PostedTask() {
    if (!ran) Trace("task_dropped");
  }
};

int ExecuteProcess(const cef_main_args_t* args, cef_app_t* application) {
  // Settle which thread is the first while the caller runs; only the trace
  // needs it, and the thread snapshot is no work of the real runtime.
  if (Tracing()) FirstThreadId();
  if (!args) return 0;
  Held<cef_app_t> app(application, "cef_app_t");
  std::vector<std::wstring> argv = ProcessArgv();
  HelperArgs helper = ParseHelperArgs(argv);
  if (!helper.isHelper) {
    const int ret = failures::BrowserProcessExecuteResult().value_or(-1);
    Trace("execute_process", "type= ret=" + std::to_string(ret) + " argv=" + JoinArgs(argv));
    return ret;
  }
  ProcessCommandLine(app.get(), helper.type, false);
  return RunHelper(helper, argv);
}

int Initialize(const cef_main_args_t* args, const cef_settings_t* settings, cef_app_t* application) {
  // The runtime's start needs a deep stack on the calling thread.
  Trace("initialize_stack", "reserve=" + std::to_string(CurrentStackReserve()));
  std::string argv = " argv=" + JoinArgs(ProcessArgv());
  if (!args || !settings) {  // refused before the application is taken
    Trace("initialize", "ok=0" + argv);
    return 0;
  }
  Held<cef_app_t> app(application, "cef_app_t");
  State expected = State::kFresh;
  if (settings->size != sizeof(cef_settings_t) || EnvInt(L"STANDIN_CEF_INIT_FAIL", 0) == 1 ||
      !g_state.compare_exchange_strong(expected, State::kRunning)) {
    Trace("initialize", "ok=0" + argv);
    return 0;
  }
  TraceSettings(*settings);
  std::string refusal = RefusedSettings(*settings);
  std::wstring root = refusal.empty() ? root_folder::FromSettings(*settings, &refusal) : L"";
  if (!refusal.empty()) {
    g_state = State::kStopped;
    Trace("initialize", "ok=0 refused=" + refusal + argv);
    return 0;
  }
  Trace("root_folder", "path=" + Utf8(root));
  if (failures::RootFolderHeld() || !root_folder::Take(root)) {  // the process holding it was told
    g_state = State::kStopped;
    g_exitCode = kResultProcessNotified;
    Trace("initialize", "ok=0 already_running=1" + argv);
    return 0;
  }
  g_initThread = GetCurrentThreadId();
  g_windowless = settings->windowless_rendering_enabled != 0;
  ProcessCommandLine(app.get(), L"", true);
  g_app = std::move(app);
  g_createHold = HoldEvent(L"STANDIN_CEF_HOLD_CREATE");
  browsers::SetPopupHold(HoldEvent(L"STANDIN_CEF_HOLD_POPUP"));
  bool ok = ui::Start(ContextReady, HoldEvent(L"STANDIN_CEF_HOLD_READY"));
  if (!ok) {
    g_state = State::kStopped;
    g_app.Reset();
  }
  Trace("initialize", std::string("ok=") + (ok ? "1" : "0") + argv);
  return ok ? 1 : 0;
}

}  // namespace

extern "C" {

int CEF_EXPORT cef_execute_process(const cef_main_args_t* args, cef_app_t* application, void*) {
  StepTime("execute_process");
  const int ret = ExecuteProcess(args, application);
  StepTime("execute_process_done");
  return ret;
}

int CEF_EXPORT cef_initialize(const cef_main_args_t* args, const cef_settings_t* settings,
                              cef_app_t* application, void*) {
  StepTime("initialize");
  const int ret = Initialize(args, settings, application);
  StepTime("initialize_done");
  return ret;
}

int CEF_EXPORT cef_get_exit_code(void) { return g_exitCode; }

void CEF_EXPORT cef_shutdown(void) {
  if (g_state != State::kRunning) {
    Trace("shutdown", "ignored=1");
    return;
  }
  if (GetCurrentThreadId() != g_initThread) {  // the runtime returns at once and shuts nothing down
    Trace("misuse", "what=shutdown_on_other_thread");
    return;
  }
  WaitForShutdownHold();
  Trace("shutdown", "browsers_left=" + std::to_string(browsers::Count()));
  g_state = State::kStopped;
  ui::Stop([] {
    browsers::DestroyAll();
    downloads::EndAll();
    root_folder::StopListening();
  });
  browsers::EndRenderers();
  g_app.Reset();
  TraceBalance();
  Trace("shutdown_done");
}

int CEF_EXPORT cef_post_task(cef_thread_id_t threadId, cef_task_t* task) {
  if (!task) return 0;
  auto posted = std::make_shared<PostedTask>();
  posted->task = Held<cef_task_t>(task, "cef_task_t");
  if (threadId == TID_UI && failures::RunTasksOnCaller()) {
    if (auto fn = MemberOf(posted->task.get(), &cef_task_t::execute)) fn(posted->task.get());
    posted->task.Reset();
    Trace("post_task", "thread=" + std::to_string(static_cast<int>(threadId)) + " ret=1 on_caller=1");  // once it ran
    return 1;
  }
  bool accepted = threadId == TID_UI && !failures::RefuseTasks() && ui::Post([posted] {
    posted->ran = true;
    if (auto fn = MemberOf(posted->task.get(), &cef_task_t::execute)) fn(posted->task.get());
    posted->task.Reset();
  });
  Trace("post_task", "thread=" + std::to_string(static_cast<int>(threadId)) +
                         " ret=" + (accepted ? "1" : "0"));
  return accepted ? 1 : 0;
}

int CEF_EXPORT cef_currently_on(cef_thread_id_t threadId) {
  return threadId == TID_UI && ui::OnUiThread() ? 1 : 0;
}

cef_request_context_t* CEF_EXPORT cef_request_context_get_global_context(void) {
  return NewRequestContextObject();
}

int CEF_EXPORT cef_browser_host_create_browser(const cef_window_info_t* windowInfo, cef_client_t* client,
                                               const cef_string_t* url,
                                               const cef_browser_settings_t* settings,
                                               cef_dictionary_value_t*,
                                               cef_request_context_t* request_context) {
  if (!windowInfo || !settings || settings->size != sizeof(cef_browser_settings_t) ||
      (windowInfo->windowless_rendering_enabled && !g_windowless)) {
    // Refused before the client and context are taken: nothing is released.
    Trace("create_browser", "ret=0 refused=arguments");
    return 0;
  }
  auto heldClient = std::make_shared<Held<cef_client_t>>(client, "cef_client_t");
  ReleaseArgument(request_context);  // only the global context exists here
  if (failures::RefuseCreateBrowser()) {  // the client goes with heldClient
    Trace("create_browser", "ret=0 refused=switch url=" + Utf8(TextOf(url)));
    return 0;
  }
  browsers::Request request;
  request.parent = windowInfo->parent_window;
  const cef_rect_t& b = windowInfo->bounds;
  request.bounds = RECT{b.x, b.y, b.x + b.width, b.y + b.height};
  request.style = windowInfo->style;
  request.exStyle = windowInfo->ex_style;
  request.name = TextOf(&windowInfo->window_name);
  request.url = TextOf(url);
  bool accepted = Running() && (!(request.style & WS_CHILD) || IsWindow(request.parent)) &&
                  ui::PostWhenSignalled([request, heldClient] { browsers::Create(request, std::move(*heldClient)); },
                                        g_createHold, [] { Trace("create_held"); });
  Trace("create_browser", "ret=" + std::string(accepted ? "1" : "0") +
                              " parent=" + Hex(reinterpret_cast<UINT_PTR>(request.parent)) +
                              " bounds=" + RectText(b) + " style=" + Hex(request.style) +
                              " ex_style=" + Hex(request.exStyle) +
                              " name=" + Utf8(request.name) + " url=" + Utf8(request.url));
  return accepted ? 1 : 0;
}

}  // extern "C"
