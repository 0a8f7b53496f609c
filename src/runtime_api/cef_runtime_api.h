// The C interface of the browser runtime ("libcef.dll") as this program uses it.
//
// The runtime layer (src/cefpack) loads libcef.dll at run time and takes every
// function below with GetProcAddress; the table kCefEntryPoints lists their
// names. Any libcef.dll that exports these functions with these signatures can
// serve the program. Strings are UTF-16 and NUL-terminated; the runtime copies
// what it needs before a call returns.
//
// Threads: functions marked [main] are called on the thread that called
// cef_initialize. Callbacks marked [ui] arrive on the runtime's own UI thread.
#pragma once

#include <windows.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CEF_RUNTIME_CALL __cdecl

// ---- process start -----------------------------------------------------------

// The command line that the runtime sees, already split. In the browser process
// the runtime layer hands over the user's arguments merged with the switches it
// adds; in a helper process, the helper's own arguments unchanged.
typedef struct cef_main_args_t {
  HINSTANCE instance;
  int argc;
  const wchar_t* const* argv;  // argv[0] is the executable's path
} cef_main_args_t;

// Settings of cef_initialize. size is sizeof(cef_settings_t).
typedef struct cef_settings_t {
  size_t size;
  const wchar_t* browser_subprocess_path;  // empty: this executable
  int single_process;
  int multi_threaded_message_loop;
  int external_message_pump;
  int no_sandbox;
  const wchar_t* cache_path;
  const wchar_t* root_cache_path;
  int persist_session_cookies;
  int persist_user_preferences;
  const wchar_t* log_file;
  int log_severity;  // 99: logging disabled
  const wchar_t* user_agent;
  const wchar_t* locale;
  const wchar_t* accept_language_list;
  int command_line_args_disabled;
} cef_settings_t;

#define CEF_LOGSEVERITY_DISABLE 99

// Process-wide callbacks of the application. Any member may be NULL.
typedef struct cef_app_callbacks_t {
  void* opaque;
  // [ui] The runtime's global context is ready. Called at most once.
  void(CEF_RUNTIME_CALL* on_context_initialized)(void* opaque);
} cef_app_callbacks_t;

// Browser process: returns -1 at once. Helper process ("--type=..."): does the
// helper's whole work and returns its exit code.
typedef int(CEF_RUNTIME_CALL* cef_execute_process_fn)(const cef_main_args_t* args,
                                                      const cef_app_callbacks_t* app);
// [main] Starts the runtime and its UI thread. Returns 1 on success, 0 on failure.
typedef int(CEF_RUNTIME_CALL* cef_initialize_fn)(const cef_main_args_t* args,
                                                 const cef_settings_t* settings,
                                                 const cef_app_callbacks_t* app);
// [main] Shuts the runtime down; returns once it has.
typedef void(CEF_RUNTIME_CALL* cef_shutdown_fn)(void);

// ---- threads -----------------------------------------------------------------

#define CEF_THREAD_UI 0

typedef void(CEF_RUNTIME_CALL* cef_task_fn)(void* context);
// Runs task(context) later on the given runtime thread. Returns 1 if the runtime
// took the task, 0 if not (the task is then dropped and never runs).
typedef int(CEF_RUNTIME_CALL* cef_post_task_fn)(int thread_id, cef_task_fn task, void* context);
typedef int(CEF_RUNTIME_CALL* cef_currently_on_fn)(int thread_id);

// ---- browsers ----------------------------------------------------------------

typedef struct cef_window_info_t {
  HWND parent;
  RECT bounds;  // in the parent's client coordinates
  DWORD style;
  const wchar_t* window_name;
} cef_window_info_t;

// Per-browser options; every member 0 means the runtime's default.
typedef struct cef_browser_settings_t {
  size_t size;
  int printing_disabled;
} cef_browser_settings_t;

// Answers of the embedder for one browser, called on the runtime's UI thread.
// Any member may be NULL: the runtime then takes its default behaviour.
typedef struct cef_client_t {
  void* opaque;
  // The browser exists; its id stays valid until on_before_close.
  void(CEF_RUNTIME_CALL* on_after_created)(void* opaque, int browser_id);
  // The browser is about to be destroyed; the id is no longer valid afterwards.
  void(CEF_RUNTIME_CALL* on_before_close)(void* opaque, int browser_id);
  // A navigation is about to start. Non-zero cancels it. Default: go ahead.
  int(CEF_RUNTIME_CALL* on_before_browse)(void* opaque, int browser_id, const wchar_t* url,
                                          int user_gesture);
  // A server (is_proxy 0) or proxy (1) asks for a user name and password.
  // Non-zero: the embedder will answer later (not used by this program);
  // zero: the request is declined with no prompt. Default when NULL: the
  // runtime's own prompt.
  int(CEF_RUNTIME_CALL* get_auth_credentials)(void* opaque, int browser_id, int is_proxy,
                                              const wchar_t* host, int port,
                                              const wchar_t* realm, const wchar_t* scheme);
  // A request met a certificate error. Non-zero lets it through; zero cancels.
  // Default when NULL: cancel.
  int(CEF_RUNTIME_CALL* on_certificate_error)(void* opaque, int browser_id, int cert_error,
                                              const wchar_t* url);
  // The page opens a pop-up. Non-zero blocks it. Default when NULL: let it
  // through into a window of the runtime's own making.
  int(CEF_RUNTIME_CALL* on_before_popup)(void* opaque, int browser_id,
                                         const wchar_t* target_url);
} cef_client_t;

// The runtime's global request context (cookies, cache).
typedef void*(CEF_RUNTIME_CALL* cef_request_context_get_global_context_fn)(void);

// Asks for a browser. Returns 1 if the runtime accepted the request; the browser
// is created later on the UI thread and reported by client->on_after_created.
// The client must outlive the browser.
typedef int(CEF_RUNTIME_CALL* cef_browser_host_create_browser_fn)(
    const cef_window_info_t* window_info, const cef_client_t* client, const wchar_t* url,
    const cef_browser_settings_t* settings, void* extra_info, void* request_context);

// Operations on a browser by id. An unknown or closed id does nothing (or 0).
typedef int(CEF_RUNTIME_CALL* cef_browser_is_valid_fn)(int browser_id);
typedef int(CEF_RUNTIME_CALL* cef_browser_can_go_back_fn)(int browser_id);
typedef void(CEF_RUNTIME_CALL* cef_browser_go_back_fn)(int browser_id);
typedef HWND(CEF_RUNTIME_CALL* cef_browser_host_get_window_handle_fn)(int browser_id);
// The runtime prints the current contents through its print dialog.
typedef void(CEF_RUNTIME_CALL* cef_browser_host_print_fn)(int browser_id);
// Asks the browser to close; on_before_close follows on the UI thread.
typedef void(CEF_RUNTIME_CALL* cef_browser_host_close_browser_fn)(int browser_id,
                                                                  int force_close);

#ifdef __cplusplus
}  // extern "C"
#endif

// Every entry point the runtime layer takes; a libcef.dll lacking any of them
// is refused as an unsupported version.
#define CEF_RUNTIME_ENTRY_POINTS(X)              \
  X(cef_execute_process)                         \
  X(cef_initialize)                              \
  X(cef_shutdown)                                \
  X(cef_post_task)                               \
  X(cef_currently_on)                            \
  X(cef_request_context_get_global_context)      \
  X(cef_browser_host_create_browser)             \
  X(cef_browser_is_valid)                        \
  X(cef_browser_can_go_back)                     \
  X(cef_browser_go_back)                         \
  X(cef_browser_host_get_window_handle)          \
  X(cef_browser_host_print)                      \
  X(cef_browser_host_close_browser)
