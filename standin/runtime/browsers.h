// The runtime's browsers: each one a window of the runtime's own (the browser
// window, a child of the embedder's window) with the engine's page view inside
// it, a renderer helper process, and the embedder's client answering for it.
// A browser lives exactly as long as its browser window.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "capi/cef_capi.h"
#include "runtime/ref_counting.h"

namespace standin::browsers {

struct Request {
  HWND parent = nullptr;
  RECT bounds{};
  DWORD style = 0;
  DWORD exStyle = 0;
  std::wstring name;
  std::wstring url;
  bool popup = false;       // a page's pop-up, in a top-level window of the runtime's making
  std::string popupTarget;  // the engine's page already opened for it (may be empty)
};

// UI thread: creates the browser, reports on_after_created. Takes the client.
void Create(const Request& request, Held<cef_client_t> client);
// UI thread, at shutdown: destroys every browser left (on_before_close each).
void DestroyAll();
int Count();  // any thread; pop-ups on their way count too
// Pop-ups are made only once this event is signalled (null: at once), so a
// test can close the window while one is on its way.
void SetPopupHold(HANDLE hold);
// The browser process's switches, once the embedder has added its own:
// "disable-chrome-login-prompt" turns the runtime's own credentials prompt off.
void SetLoginPromptDisabled(bool disabled);
// "proxy-server=host:port": every page is fetched through that proxy (empty: none).
void SetProxyServer(const std::wstring& proxy);
std::wstring ProxyServer();  // any thread

// What the runtime's browser objects do, by browser id. Any thread unless said.
bool IsAlive(int id);
bool IsPopup(int id);
HWND WindowOf(int id);
std::wstring UrlOf(int id);
cef_client_t* ClientOf(int id);  // with a reference for the caller, or null
bool CanGoBack(int id);
void GoBack(int id);
void Print(int id);
void Reload(int id);
// The zoom level (0.0: 100 %, each 1.0 multiplies by 1.2). Setting it works
// from any thread (it is carried out on the UI thread); reading it is for the
// UI thread only (elsewhere the runtime answers 0.0: recorded as wrong_thread).
void SetZoomLevel(int id, double level);
double ZoomLevel(int id);
void SetFocus(int id, bool focus);
// Starts a close (do_close, then WM_CLOSE to the top-level window unless the
// embedder handles it); a second one while one is pending does nothing.
void Close(int id, bool force);
// UI thread only: 0 while a close is pending (starting one if none), 1 once
// the close may complete.
int TryClose(int id);

// Tells every renderer started to end; returns without waiting for them.
void EndRenderers();

}  // namespace standin::browsers
