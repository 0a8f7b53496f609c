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
#include "runtime/cef_strings.h"
#include "runtime/failure_switches.h"
#include "runtime/helper_process.h"
#include "runtime/ref_counting.h"
#include "runtime/thread_stack.h"
#include "runtime/trace.h"
#include "runtime/ui_thread.h"

using namespace standin;

namespace {

enum class State { kFresh, kRunning, kStopped };
std::atomic<State> g_state{State::kFresh};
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
  if (browserProcess) browsers::SetLoginPromptDisabled(state->line.Has(L"disable-chrome-login-prompt"));
  Trace("command_line", "type=" + Utf8(processType) + " switches=" + Utf8(state->line.SwitchList()));
}

// on_context_initialized of the application's browser-process handler (UI thread).
void ContextReady() {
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

// A task of the embedder: released after it ran, or when it never runs.
struct PostedTask {
  Held<cef_task_t> task;
  bool ran = false;
  ~PostedTask() {
    if (!ran) Trace("task_dropped");
  }
};

}  // namespace

extern "C" {

int CEF_EXPORT cef_execute_process(const cef_main_args_t* args, cef_app_t* application, void*) {
  FirstThreadId();  // settle which thread is the first while the caller runs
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

int CEF_EXPORT cef_initialize(const cef_main_args_t* args, const cef_settings_t* settings,
                              cef_app_t* application, void*) {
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
  ProcessCommandLine(app.get(), L"", true);
  g_app = std::move(app);
  g_createHold = HoldEvent(L"STANDIN_CEF_HOLD_CREATE");
  bool ok = ui::Start(ContextReady, HoldEvent(L"STANDIN_CEF_HOLD_READY"));
  if (!ok) {
    g_state = State::kStopped;
    g_app.Reset();
  }
  Trace("initialize", std::string("ok=") + (ok ? "1" : "0") + argv);
  return ok ? 1 : 0;
}

void CEF_EXPORT cef_shutdown(void) {
  if (g_state != State::kRunning) {
    Trace("shutdown", "ignored=1");
    return;
  }
  Trace("shutdown", "browsers_left=" + std::to_string(browsers::Count()));
  g_state = State::kStopped;
  ui::Stop([] { browsers::DestroyAll(); });
  browsers::EndRenderers();
  g_app.Reset();
  TraceBalance();
  Trace("shutdown_done");
}

int CEF_EXPORT cef_post_task(cef_thread_id_t threadId, cef_task_t* task) {
  if (!task) return 0;
  auto posted = std::make_shared<PostedTask>();
  posted->task = Held<cef_task_t>(task, "cef_task_t");
  bool accepted = threadId == TID_UI && ui::Post([posted] {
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
  if (!windowInfo || !settings || settings->size != sizeof(cef_browser_settings_t)) {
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
  request.name = TextOf(&windowInfo->window_name);
  request.url = TextOf(url);
  bool accepted = Running() && (!(request.style & WS_CHILD) || IsWindow(request.parent)) &&
                  ui::PostWhenSignalled([request, heldClient] { browsers::Create(request, std::move(*heldClient)); },
                                        g_createHold, [] { Trace("create_held"); });
  Trace("create_browser", "ret=" + std::string(accepted ? "1" : "0") +
                              " parent=" + Hex(reinterpret_cast<UINT_PTR>(request.parent)) +
                              " bounds=" + RectText(b) + " style=" + Hex(request.style) +
                              " name=" + Utf8(request.name) + " url=" + Utf8(request.url));
  return accepted ? 1 : 0;
}

}  // extern "C"
