// The objects the runtime calls for a browser component: its client with a
// life-span handler, a request handler, a download handler (downloads.h) and
// a keyboard handler, and the tasks of "Voltar" and of the zoom. Each
// holds the component's client, so a late call finds it alive; every callback
// releases the objects it is handed and lets no error cross into the runtime.
#include "binding/browser_tracker.h"
#include "binding/cef_library.h"
#include "binding/chromium_client.h"
#include "binding/downloads.h"
#include "binding/error_report.h"
#include "binding/logic/popup_client.h"
#include "binding/thread_check.h"

namespace binding {
namespace {

using Client = std::shared_ptr<ChromiumClient>;

struct HandlerState {
  Client client;
};

template <class Handler>
ChromiumClient& ClientOf(Handler* self) {
  return *StateOf<HandlerState>(self).client;
}

// ---- life span ---------------------------------------------------------------

// A page opens a pop-up: it takes the runtime's way (a browser in a top-level
// window of the runtime's, reported to this client), and is counted as a
// browser on its way until the runtime reports it, so that a close begun
// meanwhile waits for it and closes it too.
int CEF_CALLBACK OnBeforePopup(cef_life_span_handler_t*, cef_browser_t* browser, cef_frame_t* frame,
                               const cef_string_t*, const cef_string_t*, cef_window_open_disposition_t, int,
                               const cef_popup_features_t*, cef_window_info_t*, cef_client_t** client,
                               cef_browser_settings_t*, cef_dictionary_value_t**, int*) {
  Release(browser);
  Release(frame);
  KeepOpenersClient(client);
  Guarded(L"TChromium.OnBeforePopup", [] {
    OnUiThread(L"TChromium.OnBeforePopup");  // counted all the same: the pop-up comes
    BrowserTracker::Instance().RequestStarted();
  });
  return 0;
}

void CEF_CALLBACK OnAfterCreated(cef_life_span_handler_t* self, cef_browser_t* browser) {
  Guarded(L"TChromium.OnAfterCreated", [&] { ClientOf(self).OnAfterCreated(browser); });
}

int CEF_CALLBACK DoClose(cef_life_span_handler_t* self, cef_browser_t* browser) {
  return Guarded(L"TChromium.DoClose", 0, [&] { return ClientOf(self).DoClose(browser) ? 1 : 0; });
}

void CEF_CALLBACK OnBeforeClose(cef_life_span_handler_t* self, cef_browser_t* browser) {
  Guarded(L"TChromium.OnBeforeClose", [&] { ClientOf(self).OnBeforeClose(browser); });
}

cef_life_span_handler_t* NewLifeSpanHandler(const Client& client) {
  return NewCefObject<cef_life_span_handler_t>(std::make_unique<HandlerState>(HandlerState{client}),
                                               [](cef_life_span_handler_t* h) {
                                                 h->on_before_popup = &OnBeforePopup;
                                                 h->on_after_created = &OnAfterCreated;
                                                 h->do_close = &DoClose;
                                                 h->on_before_close = &OnBeforeClose;
                                               });
}

// ---- requests ----------------------------------------------------------------

// Every navigation goes ahead.
int CEF_CALLBACK OnBeforeBrowse(cef_request_handler_t*, cef_browser_t* browser, cef_frame_t* frame,
                                cef_request_t* request, int, int) {
  Release(browser);
  Release(frame);
  Release(request);
  return 0;
}

// Credentials are never asked of the user: the request is declined.
int CEF_CALLBACK GetAuthCredentials(cef_request_handler_t*, cef_browser_t* browser, const cef_string_t*, int,
                                    const cef_string_t*, int, const cef_string_t*, const cef_string_t*,
                                    cef_auth_callback_t* callback) {
  Release(browser);
  Release(callback);
  return 0;
}

// A request with a certificate error is not let through.
int CEF_CALLBACK OnCertificateError(cef_request_handler_t*, cef_browser_t* browser, cef_errorcode_t,
                                    const cef_string_t*, cef_sslinfo_t* sslInfo, cef_callback_t* callback) {
  Release(browser);
  Release(sslInfo);
  Release(callback);
  return 0;
}

struct NoState {};

cef_request_handler_t* NewRequestHandler() {
  return NewCefObject<cef_request_handler_t>(std::make_unique<NoState>(), [](cef_request_handler_t* h) {
    h->on_before_browse = &OnBeforeBrowse;
    h->get_auth_credentials = &GetAuthCredentials;
    h->on_certificate_error = &OnCertificateError;
  });
}

// ---- keys ----------------------------------------------------------------------

int CEF_CALLBACK OnPreKeyEvent(cef_keyboard_handler_t* self, cef_browser_t* browser, const cef_key_event_t* event,
                               cef_event_handle_t, int*) {
  return Guarded(L"TChromium.OnPreKeyEvent", 0, [&] { return ClientOf(self).OnPreKeyEvent(browser, event) ? 1 : 0; });
}

cef_keyboard_handler_t* NewKeyboardHandler(const Client& client) {
  return NewCefObject<cef_keyboard_handler_t>(std::make_unique<HandlerState>(HandlerState{client}),
                                              [](cef_keyboard_handler_t* h) {
                                                // on_key_event stays NULL: no key is asked for later.
                                                h->on_pre_key_event = &OnPreKeyEvent;
                                              });
}

// ---- client ------------------------------------------------------------------

struct ClientState {
  cef_life_span_handler_t* lifeSpan = nullptr;  // our references, given out with one added each time
  cef_request_handler_t* request = nullptr;
  cef_keyboard_handler_t* keyboard = nullptr;
  cef_download_handler_t* download = nullptr;
  ClientState() = default;
  ClientState(const ClientState&) = delete;
  ClientState& operator=(const ClientState&) = delete;
  ~ClientState() {
    Release(lifeSpan);
    Release(request);
    Release(keyboard);
    Release(download);
  }
};

template <class Handler>
Handler* GiveOut(Handler* handler) {
  AddRef(handler);
  return handler;
}

cef_life_span_handler_t* CEF_CALLBACK GetLifeSpanHandler(cef_client_t* self) {
  return GiveOut(StateOf<ClientState>(self).lifeSpan);
}

cef_request_handler_t* CEF_CALLBACK GetRequestHandler(cef_client_t* self) {
  return GiveOut(StateOf<ClientState>(self).request);
}

cef_keyboard_handler_t* CEF_CALLBACK GetKeyboardHandler(cef_client_t* self) {
  return GiveOut(StateOf<ClientState>(self).keyboard);
}

cef_download_handler_t* CEF_CALLBACK GetDownloadHandler(cef_client_t* self) {
  return GiveOut(StateOf<ClientState>(self).download);
}

// ---- "Voltar" ----------------------------------------------------------------

struct TaskState {
  Client client;
};

void CEF_CALLBACK ExecuteGoBack(cef_task_t* self) {
  Guarded(L"TChromium.GoBack", [&] { StateOf<TaskState>(self).client->GoBackNow(); });
}

// ---- zoom --------------------------------------------------------------------

struct ZoomTaskState {
  Client client;
  ZoomStep step;
};

void CEF_CALLBACK ExecuteZoom(cef_task_t* self) {
  Guarded(L"TChromium.Zoom", [&] {
    const ZoomTaskState& state = StateOf<ZoomTaskState>(self);
    state.client->ZoomNow(state.step);
  });
}

// ---- the end of a browser window -----------------------------------------------

// Counted as being destroyed from the post until the task is gone, run or
// dropped: the close is complete only then.
struct DestroyWindowState {
  HWND window;
  explicit DestroyWindowState(HWND w) : window(w) { BrowserTracker::Instance().WindowDestroyBegins(); }
  DestroyWindowState(const DestroyWindowState&) = delete;
  DestroyWindowState& operator=(const DestroyWindowState&) = delete;
  ~DestroyWindowState() { BrowserTracker::Instance().WindowDestroyEnds(); }
};

void CEF_CALLBACK ExecuteDestroyWindow(cef_task_t* self) {
  Guarded(L"TChromium.CloseBrowser", [&] {
    // The browser window is the UI thread's: only that thread can destroy it.
    if (OnUiThread(L"TChromium.CloseBrowser")) DestroyWindow(StateOf<DestroyWindowState>(self).window);
  });
}

// Hands a task to the runtime's UI thread. The runtime releases a task it
// does not take without running it; the debugger output says so.
bool PostToUiThread(const wchar_t* operation, cef_task_t* task) {
  if (Cef().cef_post_task(TID_UI, task)) return true;
  ReportCaughtError(operation, L"the runtime refused the task");
  return false;
}

}  // namespace

bool ChromiumClient::PostDestroyBrowserWindow(HWND window) {
  cef_task_t* task = NewCefObject<cef_task_t>(std::make_unique<DestroyWindowState>(window),
                                              [](cef_task_t* t) { t->execute = &ExecuteDestroyWindow; });
  return PostToUiThread(L"TChromium.CloseBrowser", task);
}

cef_client_t* ChromiumClient::NewClient() {
  auto state = std::make_unique<ClientState>();
  state->lifeSpan = NewLifeSpanHandler(shared_from_this());
  state->request = NewRequestHandler();
  state->keyboard = NewKeyboardHandler(shared_from_this());
  state->download = NewDownloadHandler(shared_from_this());
  return NewCefObject<cef_client_t>(std::move(state), [](cef_client_t* c) {
    c->get_keyboard_handler = &GetKeyboardHandler;
    c->get_life_span_handler = &GetLifeSpanHandler;
    c->get_request_handler = &GetRequestHandler;
    c->get_download_handler = &GetDownloadHandler;
  });
}

void ChromiumClient::PostGoBack() {
  if (!OnMainThread(L"TChromium.GoBack")) return;
  // The task holds the client; the runtime releases the task after running
  // it, or at once when it does not take it, and the client goes with it.
  cef_task_t* task = NewCefObject<cef_task_t>(std::make_unique<TaskState>(TaskState{shared_from_this()}),
                                              [](cef_task_t* t) { t->execute = &ExecuteGoBack; });
  PostToUiThread(L"TChromium.GoBack", task);
}

void ChromiumClient::PostZoom(ZoomStep step) {
  if (!OnMainThread(L"TChromium.Zoom")) return;
  cef_task_t* task = NewCefObject<cef_task_t>(std::make_unique<ZoomTaskState>(ZoomTaskState{shared_from_this(), step}),
                                              [](cef_task_t* t) { t->execute = &ExecuteZoom; });
  PostToUiThread(L"TChromium.Zoom", task);
}

// The step goes from the level the browser has now; the runtime keeps it for
// as long as the browser lives, nothing of it is stored.
void ChromiumClient::ZoomNow(ZoomStep step) const {
  // The runtime answers get_zoom_level on its UI thread only.
  if (!OnUiThread(L"TChromium.Zoom")) return;
  CefRef<cef_browser_t> browser = LiveBrowser();
  if (!browser) return;
  auto host = CefRef<cef_browser_host_t>::Adopt(browser->get_host(browser.get()));
  if (!host) return;
  host->set_zoom_level(host.get(), NextZoomLevel(host->get_zoom_level(host.get()), step));
}

// The browser may have begun to close since the button was pressed.
void ChromiumClient::GoBackNow() const {
  if (!OnUiThread(L"TChromium.GoBack")) return;
  CefRef<cef_browser_t> browser = LiveBrowser();
  if (browser && browser->can_go_back(browser.get())) browser->go_back(browser.get());
}

}  // namespace binding
