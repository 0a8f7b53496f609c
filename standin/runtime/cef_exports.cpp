// The entry points of the stand-in libcef.dll (exported by name through
// exports.def). Calls before cef_initialize or after cef_shutdown do nothing.
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "logic/trace_format.h"
#include "runtime/browsers.h"
#include "runtime/helper_process.h"
#include "runtime/trace.h"
#include "runtime/ui_thread.h"
#include "runtime_api/cef_runtime_api.h"

using namespace standin;

namespace {

enum class State { kFresh, kRunning, kStopped };
std::atomic<State> g_state{State::kFresh};
cef_app_callbacks_t g_app{};
int g_globalContext = 0;  // what the global request context points at

std::vector<std::wstring> Argv(const cef_main_args_t* args) {
  std::vector<std::wstring> argv;
  if (!args || !args->argv) return argv;
  for (int i = 0; i < args->argc; ++i) argv.push_back(args->argv[i] ? args->argv[i] : L"");
  return argv;
}

std::wstring Text(const wchar_t* text) { return text ? text : L""; }

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

bool Running() { return g_state == State::kRunning && ui::Running(); }

}  // namespace

extern "C" {

int CEF_RUNTIME_CALL cef_execute_process(const cef_main_args_t* args, const cef_app_callbacks_t*) {
  FirstThreadId();  // settle which thread is the first while the caller runs
  return ExecuteProcess(Argv(args));
}

int CEF_RUNTIME_CALL cef_initialize(const cef_main_args_t* args, const cef_settings_t* settings,
                                    const cef_app_callbacks_t* app) {
  std::string argv = " argv=" + JoinArgs(Argv(args));
  State expected = State::kFresh;
  if (!settings || EnvInt(L"STANDIN_CEF_INIT_FAIL", 0) == 1 ||
      !g_state.compare_exchange_strong(expected, State::kRunning)) {
    Trace("initialize", "ok=0" + argv);
    return 0;
  }
  if (app) g_app = *app;
  bool ok = ui::Start(
      [] {
        Trace("context_ready");
        if (g_app.on_context_initialized) g_app.on_context_initialized(g_app.opaque);
      },
      EnvInt(L"STANDIN_CEF_READY_DELAY_MS", 0));
  if (!ok) g_state = State::kStopped;
  Trace("initialize", std::string("ok=") + (ok ? "1" : "0") + argv);
  return ok ? 1 : 0;
}

void CEF_RUNTIME_CALL cef_shutdown(void) {
  if (g_state != State::kRunning) {
    Trace("shutdown", "ignored=1");
    return;
  }
  Trace("shutdown", "browsers_left=" + std::to_string(browsers::Count()));
  g_state = State::kStopped;
  ui::Stop([] { browsers::DestroyAll(); });
  browsers::EndRenderers();
  Trace("shutdown_done");
}

int CEF_RUNTIME_CALL cef_post_task(int thread_id, cef_task_fn task, void* context) {
  if (thread_id != CEF_THREAD_UI || !task || !Running()) return 0;
  return ui::Post([task, context] { task(context); }) ? 1 : 0;
}

int CEF_RUNTIME_CALL cef_currently_on(int thread_id) {
  return thread_id == CEF_THREAD_UI && ui::OnUiThread() ? 1 : 0;
}

void* CEF_RUNTIME_CALL cef_request_context_get_global_context(void) { return &g_globalContext; }

int CEF_RUNTIME_CALL cef_browser_host_create_browser(const cef_window_info_t* window_info,
                                                     const cef_client_t* client, const wchar_t* url,
                                                     const cef_browser_settings_t* settings,
                                                     void*, void*) {
  if (!window_info) return 0;
  browsers::Request request;
  request.parent = window_info->parent;
  request.bounds = window_info->bounds;
  request.style = window_info->style;
  request.name = Text(window_info->window_name);
  request.url = Text(url);
  if (client) request.client = *client;
  request.printingDisabled = settings && settings->printing_disabled;
  bool accepted = Running() && IsWindow(request.parent) &&
                  ui::PostAfter([request] { browsers::Create(request); },
                                EnvInt(L"STANDIN_CEF_CREATE_DELAY_MS", 0));
  Trace("create_browser", "ret=" + std::string(accepted ? "1" : "0") +
                              " parent=" + Hex(reinterpret_cast<UINT_PTR>(request.parent)) +
                              " bounds=" + RectText(request.bounds) + " style=" + Hex(request.style) +
                              " name=" + Utf8(request.name) + " url=" + Utf8(request.url));
  return accepted ? 1 : 0;
}

int CEF_RUNTIME_CALL cef_browser_is_valid(int browser_id) {
  return Running() && browsers::IsValid(browser_id) ? 1 : 0;
}

int CEF_RUNTIME_CALL cef_browser_can_go_back(int browser_id) {
  bool can = false;
  if (Running()) ui::Call([&] { can = browsers::CanGoBack(browser_id); });
  Trace("can_go_back", "id=" + std::to_string(browser_id) + " ret=" + (can ? "1" : "0"));
  return can ? 1 : 0;
}

void CEF_RUNTIME_CALL cef_browser_go_back(int browser_id) {
  Trace("go_back", "id=" + std::to_string(browser_id));
  if (!Running()) return;
  if (ui::OnUiThread()) browsers::GoBack(browser_id);
  else ui::Post([browser_id] { browsers::GoBack(browser_id); });
}

HWND CEF_RUNTIME_CALL cef_browser_host_get_window_handle(int browser_id) {
  return Running() ? browsers::WindowOf(browser_id) : nullptr;
}

void CEF_RUNTIME_CALL cef_browser_host_print(int browser_id) {
  Trace("print", "id=" + std::to_string(browser_id));
  if (Running()) ui::Post([browser_id] { browsers::Print(browser_id); });
}

void CEF_RUNTIME_CALL cef_browser_host_close_browser(int browser_id, int force_close) {
  Trace("close_browser", "id=" + std::to_string(browser_id) + " force=" + std::to_string(force_close));
  if (Running()) ui::Post([browser_id] { browsers::Close(browser_id); });
}

}  // extern "C"
