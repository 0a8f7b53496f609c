// The process-wide handlers the runtime object hands the runtime: the
// application (switches of the command line) and its browser-process handler
// (the report that the global context is ready).
#include "binding/cef_objects.h"
#include "binding/error_report.h"
#include "binding/runtime_object.h"

using binding::StateOf;

namespace {

// The state of both objects: the runtime object they report to. It is never
// deleted while the runtime runs (only after cef_shutdown, or never).
struct Owner {
  TCefApplication* app;
};

struct AppState {
  TCefApplication* app = nullptr;
  cef_browser_process_handler_t* browserProcessHandler = nullptr;  // our reference
  AppState() = default;
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;
  ~AppState() { binding::Release(browserProcessHandler); }
};

void CEF_CALLBACK OnContextInitialized(cef_browser_process_handler_t* self) {
  binding::Guarded(L"TCefApplication.OnContextInitialized",
                   [&] { StateOf<Owner>(self).app->ContextInitialized(); });
}

cef_browser_process_handler_t* NewBrowserProcessHandler(TCefApplication* app) {
  return binding::NewCefObject<cef_browser_process_handler_t>(
      std::make_unique<Owner>(Owner{app}),
      [](cef_browser_process_handler_t* h) { h->on_context_initialized = &OnContextInitialized; });
}

void CEF_CALLBACK OnBeforeCommandLineProcessing(cef_app_t* self, const cef_string_t* processType,
                                                cef_command_line_t* commandLine) {
  binding::Guarded(L"TCefApplication.OnBeforeCommandLineProcessing", [&] {
    StateOf<AppState>(self).app->AddSwitches(binding::FromCefString(processType), commandLine);
  });
  binding::Release(commandLine);  // an argument: ours to release
}

cef_browser_process_handler_t* CEF_CALLBACK GetBrowserProcessHandler(cef_app_t* self) {
  return binding::Guarded(L"TCefApplication.GetBrowserProcessHandler",
                          static_cast<cef_browser_process_handler_t*>(nullptr), [&] {
                            cef_browser_process_handler_t* handler = StateOf<AppState>(self).browserProcessHandler;
                            binding::AddRef(handler);  // the caller's reference
                            return handler;
                          });
}

}  // namespace

cef_app_t* TCefApplication::NewApp(TCefApplication* owner) {
  auto state = std::make_unique<AppState>();
  state->app = owner;
  state->browserProcessHandler = NewBrowserProcessHandler(owner);
  return binding::NewCefObject<cef_app_t>(std::move(state), [](cef_app_t* a) {
        a->on_before_command_line_processing = &OnBeforeCommandLineProcessing;
        a->get_browser_process_handler = &GetBrowserProcessHandler;
      });
}
