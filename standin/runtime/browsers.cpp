#include "runtime/browsers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/modal_dialogs.h"
#include "engine/page_engine.h"
#include "logic/helper_args.h"
#include "runtime/browser_objects.h"
#include "runtime/cef_strings.h"
#include "runtime/downloads.h"
#include "runtime/failure_switches.h"
#include "runtime/key_events.h"
#include "runtime/module_path.h"
#include "runtime/trace.h"
#include "runtime/ui_thread.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace standin::browsers {
namespace {

constexpr wchar_t kWindowClass[] = L"StandinBrowserWindow";
// A link that opens a new tab or window.
constexpr auto kNewForegroundTab = static_cast<cef_window_open_disposition_t>(3);

std::string IdText(int id) { return "id=" + std::to_string(id); }

std::atomic<bool> g_loginPromptDisabled{false};
auto& g_proxyServer = *new std::wstring;  // under g_mutex

// Runs work on a thread of its own, as the runtime asks some questions from
// its IO thread, and waits for it (serving messages sent to this thread).
DWORD WINAPI IoThreadMain(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}

void RunOnIoThread(const std::function<void()>& work) {
  HANDLE thread = CreateThread(nullptr, 0, IoThreadMain, const_cast<std::function<void()>*>(&work), 0, nullptr);
  if (!thread) return work();
  ui::WaitServingSentMessages(thread, INFINITE);
  CloseHandle(thread);
}

// One browser: turns the engine's questions into calls on the embedder's
// client. UI thread only.
class Browser : public PageHost {
 public:
  Browser(int id, Held<cef_client_t> client) : id_(id), client_(std::move(client)) {}

  Held<cef_life_span_handler_t> LifeSpanHandler() {
    return Fetch(client_.get(), &cef_client_t::get_life_span_handler, "cef_life_span_handler_t");
  }
  Held<cef_request_handler_t> RequestHandler() {
    return Fetch(client_.get(), &cef_client_t::get_request_handler, "cef_request_handler_t");
  }
  Held<cef_keyboard_handler_t> KeyboardHandler() {
    return Fetch(client_.get(), &cef_client_t::get_keyboard_handler, "cef_keyboard_handler_t");
  }

  bool KeyBeforePage(const MSG& msg) override;

  bool AllowNavigation(const std::wstring& url, bool userGesture) override {
    int ret = 0;
    auto handler = RequestHandler();
    if (auto fn = MemberOf(handler.get(), &cef_request_handler_t::on_before_browse))
      ret = fn(handler.get(), NewBrowserObject(id_), NewFrameObject(id_), NewRequestObject(url),
               userGesture ? 1 : 0, 0);
    Trace("before_browse", IdText(id_) + " gesture=" + (userGesture ? "1" : "0") +
                               " ret=" + std::to_string(ret) + " url=" + Utf8(url));
    return ret == 0;
  }

  bool AllowCredentialsPrompt(bool isProxy, const std::wstring& host, int port,
                              const std::wstring& realm, const std::wstring& scheme) override {
    // No handler, or 0 from it: the runtime's own prompt, unless the browser
    // process's switches turned it off. A non-zero answer promises credentials
    // later, which this runtime cannot take: declined.
    bool prompt = false;
    int ret = -1;
    RunOnIoThread([&] {
      auto handler = RequestHandler();
      auto fn = MemberOf(handler.get(), &cef_request_handler_t::get_auth_credentials);
      prompt = fn == nullptr && !g_loginPromptDisabled;
      if (!fn) return;
      std::wstring origin = L"http://" + host + L":" + std::to_wstring(port) + L"/";
      cef_string_t originText = CefView(origin), hostText = CefView(host), realmText = CefView(realm),
                   schemeText = CefView(scheme);
      ret = fn(handler.get(), NewBrowserObject(id_), &originText, isProxy ? 1 : 0, &hostText, port,
               realm.empty() ? nullptr : &realmText, scheme.empty() ? nullptr : &schemeText,
               NewAuthCallbackObject(std::make_shared<CallbackAnswer>()));
      prompt = ret == 0 && !g_loginPromptDisabled;
    });
    Trace("auth", IdText(id_) + " is_proxy=" + (isProxy ? "1" : "0") + " host=" + Utf8(host) +
                      " port=" + std::to_string(port) + " ret=" + std::to_string(ret) +
                      " prompt=" + (prompt ? "1" : "0") + " realm=" + Utf8(realm));
    return prompt;
  }

  bool AllowCertificateError(int certError, const std::wstring& url) override {
    // Allowed only when the embedder continues the request during the call:
    // this runtime cannot hold a page for a later answer.
    int ret = 0;
    auto answer = std::make_shared<CallbackAnswer>();
    auto handler = RequestHandler();
    if (auto fn = MemberOf(handler.get(), &cef_request_handler_t::on_certificate_error)) {
      cef_string_t urlText = CefView(url);
      ret = fn(handler.get(), NewBrowserObject(id_), static_cast<cef_errorcode_t>(certError), &urlText,
               NewSslInfoObject(), NewCallbackObject(answer));
    }
    Trace("cert_error", IdText(id_) + " error=" + std::to_string(certError) + " ret=" + std::to_string(ret) +
                            " continued=" + (answer->continued ? "1" : "0") + " url=" + Utf8(url));
    return ret != 0 && answer->continued;
  }

  bool AllowPopup(const std::wstring& url) override {
    int ret = 0;
    // The pop-up's browser reports to the opener's client, through a
    // reference of the runtime's own, unless the embedder replaces it.
    Held<cef_client_t> opener(ClientOf(id_), "cef_client_t");
    cef_client_t* client = opener.get();
    auto handler = LifeSpanHandler();
    if (auto fn = MemberOf(handler.get(), &cef_life_span_handler_t::on_before_popup)) {
      // *client comes with a reference for the callee, which the runtime
      // never takes back when the pointer stays as it was: the embedder
      // releases it.
      if (client) {
        client->base.add_ref(&client->base);
        WatchProgramRelease(&client->base, "cef_client_t");
      }
      cef_popup_features_t features{};
      cef_window_info_t windowInfo{};
      cef_browser_settings_t settings{};
      settings.size = sizeof settings;
      cef_dictionary_value_t* extraInfo = nullptr;
      int noJavascriptAccess = 0;
      std::wstring empty;
      cef_string_t target = CefView(url), frameName = CefView(empty);
      ret = fn(handler.get(), NewBrowserObject(id_), NewFrameObject(id_), &target, &frameName,
               kNewForegroundTab, 1, &features, &windowInfo, &client, &settings, &extraInfo,
               &noJavascriptAccess);
      cef_string_utf16_clear(&windowInfo.window_name);
    }
    Trace("popup", IdText(id_) + " ret=" + std::to_string(ret) + " url=" + Utf8(url));
    // A client put in its place brings a reference for the runtime.
    popupClient_ = client == opener.get() ? std::move(opener) : Held<cef_client_t>(client, "cef_client_t");
    if (ret != 0) popupClient_.Reset();
    return ret == 0;
  }

  bool OpenPopupBrowser(const std::wstring& url, const std::string& target) override;
  void CloseRequested() override;
  void LoadFailed(int errorCode, const std::wstring& url) override {
    // No embedder of this runtime has a load handler (on_load_error): the
    // failure goes to the trace.
    Trace("load_failed", IdText(id_) + " error=" + std::to_string(errorCode) + " url=" + Utf8(url));
  }

  void PageShown(const std::wstring& url, const std::wstring& title) override;
  void PagePainted(const std::wstring& url) override;

  void DownloadBegins(std::shared_ptr<DownloadTransfer> transfer, const std::wstring& url,
                      const std::wstring& suggestedName, int64_t totalBytes) override {
    downloads::Begin(id_, std::move(transfer), url, suggestedName, totalBytes);
  }
  void DownloadProgress(DownloadTransfer* transfer, int64_t receivedBytes, int64_t totalBytes) override {
    downloads::Progress(transfer, receivedBytes, totalBytes);
  }
  void DownloadEnded(DownloadTransfer* transfer, bool complete, const std::wstring& tempFile) override {
    downloads::Ended(transfer, complete, tempFile);
  }

  int id_;
  bool popup_ = false;
  Held<cef_client_t> client_;
  Held<cef_client_t> popupClient_;  // for the pop-up AllowPopup allowed
  HWND window_ = nullptr;
  std::unique_ptr<PageView> view_;
  enum class Closing { kNo, kPending, kAccepted } closing_ = Closing::kNo;
  enum class Unload { kNotYet, kRunning, kDone } unload_ = Unload::kNotYet;
  bool closeForced_ = false;
  HANDLE closeEvent_ = nullptr;
  double zoomLevel_ = 0.0;
  // The embedder consumed a key-down: its characters and release go nowhere
  // until the next key-down (as Chromium does).
  bool suppressUntilKeyDown_ = false;
};

// UI thread only. Never destroyed with the library: cef_shutdown closes the
// browsers on the UI thread, and a process that ends without it (a log-off)
// must not tear them down from the library's unloading, with that thread gone.
auto& g_browsers = *new std::map<int, std::unique_ptr<Browser>>;
// Browsers whose window went while a modal dialog of theirs ran: kept (without
// their client) until the dialog has returned, so no view goes under it.
auto& g_closed = *new std::vector<std::unique_ptr<Browser>>;
int g_nextId = 1;
// The browser whose do_close is running, and one whose window went inside it
// (kept until do_close has returned: the runtime still writes to it then).
int g_inDoClose = 0;
std::unique_ptr<Browser> g_destroyedInDoClose;

// What other threads may ask about (guarded).
struct Shared {
  HWND window = nullptr;
  std::wstring url;
  cef_client_t* client = nullptr;  // the browser holds the reference
  bool popup = false;
  // on_before_close is under way: for the embedder the browser is gone, and
  // a cef_shutdown called from now on does not count it as left open.
  bool closeReported = false;
};
std::mutex g_mutex;
auto& g_shared = *new std::map<int, Shared>;
// Renderer processes started, and the events that end them.
std::vector<HANDLE> g_renderers, g_rendererEvents;

Browser* Find(int id) {
  auto it = g_browsers.find(id);
  return it == g_browsers.end() ? nullptr : it->second.get();
}

void Browser::PageShown(const std::wstring& url, const std::wstring& title) {
  {
    std::lock_guard lock(g_mutex);
    g_shared[id_].url = url;
  }
  // A pop-up's window is the runtime's: captioned with its page, as Chromium's are.
  if (popup_ && window_) SetWindowTextW(window_, (title.empty() ? url : title).c_str());
  Trace("page_shown", IdText(id_) + " url=" + Utf8(url) + " title=" + Utf8(title));
}

// Each key event of the page goes to the embedder's on_pre_key_event first;
// what it consumes never reaches the page.
bool Browser::KeyBeforePage(const MSG& msg) {
  cef_key_event_t event{};
  if (!KeyEventOf(msg, event)) return false;
  const std::string details = IdText(id_) + " type=" + KeyEventTypeName(event.type) +
                              " vk=" + std::to_string(event.windows_key_code) +
                              " modifiers=" + std::to_string(event.modifiers);
  if (event.type == KEYEVENT_RAWKEYDOWN) suppressUntilKeyDown_ = false;
  else if (suppressUntilKeyDown_) {
    Trace("key_suppressed", details);
    return true;
  }
  int ret = 0;
  {
    auto handler = KeyboardHandler();
    if (auto fn = MemberOf(handler.get(), &cef_keyboard_handler_t::on_pre_key_event)) {
      MSG native = msg;
      int isKeyboardShortcut = 0;
      ret = fn(handler.get(), NewBrowserObject(id_), &event, &native, &isKeyboardShortcut);
    }
  }
  if (ret != 0) {
    if (event.type == KEYEVENT_RAWKEYDOWN) suppressUntilKeyDown_ = true;
    Trace("key_consumed", details);
    return true;
  }
  Trace("key_to_page", details);
  return false;
}

void Browser::PagePainted(const std::wstring& url) {
  Trace("page_painted", IdText(id_) + " url=" + Utf8(url));
}

void RequestClose(int id, bool force);

// The pop-up becomes a browser of its own, created once the engine's call
// has returned; a top-level window of the runtime's making.
// A pop-up the runtime has decided to make is a browser from then on: one
// still on its way when the embedder shuts the runtime down is one left open.
std::atomic<int> g_popupsOnTheirWay{0};
HANDLE g_popupHold = nullptr;
struct PopupOnItsWay {
  PopupOnItsWay() { ++g_popupsOnTheirWay; }
  PopupOnItsWay(const PopupOnItsWay&) = delete;
  PopupOnItsWay& operator=(const PopupOnItsWay&) = delete;
  ~PopupOnItsWay() { --g_popupsOnTheirWay; }
};

bool Browser::OpenPopupBrowser(const std::wstring& url, const std::string& target) {
  Request request;
  request.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE;
  request.bounds = RECT{120, 120, 120 + 640, 120 + 480};
  request.url = url;
  request.popup = true;
  request.popupTarget = target;
  auto client = std::make_shared<Held<cef_client_t>>(std::move(popupClient_));
  if (!*client) return false;
  auto onItsWay = std::make_shared<PopupOnItsWay>();
  return ui::PostWhenSignalled(
      [request, client, onItsWay] {
        Create(request, std::move(*client));
        (void)onItsWay;
      },
      g_popupHold, [] { Trace("popup_held"); });
}

void Browser::CloseRequested() {
  Trace("page_close", IdText(id_));
  const int id = id_;
  ui::Post([id] { RequestClose(id, false); });
}

// Starts a renderer helper of our own executable for the browser, as the real
// runtime does. It inherits a handle of this process and ends when this
// process ends, however it ends; a process id alone could be reused.
void StartRenderer(Browser& browser) {
  std::wstring exe = LaunchablePath(ModulePath(nullptr));
  if (exe.empty()) return;
  DWORD pid = GetCurrentProcessId();
  browser.closeEvent_ = CreateEventW(nullptr, TRUE, FALSE, RendererCloseEventName(pid, browser.id_).c_str());
  HANDLE self = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE,
                  TRUE, 0);
  std::wstring commandLine =
      RendererCommandLine(exe, pid, browser.id_, reinterpret_cast<unsigned long long>(self));
  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  si.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  bool onlySelf = self && InitializeProcThreadAttributeList(si.lpAttributeList, 1, 0, &size) &&
                  UpdateProcThreadAttribute(si.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                            &self, sizeof self, nullptr, nullptr);
  PROCESS_INFORMATION pi{};
  BOOL started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, onlySelf,
                                onlySelf ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr, nullptr,
                                &si.StartupInfo, &pi);
  DWORD error = GetLastError();
  if (onlySelf) DeleteProcThreadAttributeList(si.lpAttributeList);
  if (self) CloseHandle(self);
  if (!started) {
    Trace("helper_start", "type=renderer failed=" + std::to_string(error));
    return;
  }
  CloseHandle(pi.hThread);
  g_renderers.push_back(pi.hProcess);
  Trace("helper_start", "type=renderer pid=" + std::to_string(pi.dwProcessId) + " " + IdText(browser.id_));
}

void EndRenderer(Browser& browser) {
  if (!browser.closeEvent_) return;
  SetEvent(browser.closeEvent_);
  g_rendererEvents.push_back(browser.closeEvent_);  // closed after the renderers ended
  browser.closeEvent_ = nullptr;
}

void DropClosedBrowsers() {
  if (g_closed.empty()) return;
  if (!ModalDialogsOpen()) g_closed.clear();
  else ui::PostAfter(DropClosedBrowsers, 50);
}

// The browser window is being destroyed (by DestroyWindow on this thread or
// with its parent): the browser goes with it.
void WindowDestroyed(int id) {
  Browser* browser = Find(id);
  if (!browser) return;
  // The embedder destroyed the browser's window inside do_close: the real
  // runtime's browser can be freed before its last write to it.
  if (g_inDoClose == id) Trace("misuse", "what=close_inside_do_close " + IdText(id));
  Trace("before_close", IdText(id) + (failures::WithholdBeforeClose() ? " withheld=1" : ""));
  if (!failures::WithholdBeforeClose()) {
    {
      std::lock_guard lock(g_mutex);
      g_shared[id].closeReported = true;
    }
    auto handler = browser->LifeSpanHandler();
    if (auto fn = MemberOf(handler.get(), &cef_life_span_handler_t::on_before_close))
      fn(handler.get(), NewBrowserObject(id));
  }
  downloads::BrowserGone(id);
  {
    std::lock_guard lock(g_mutex);
    g_shared.erase(id);
  }
  std::unique_ptr<Browser> owned = std::move(g_browsers[id]);
  g_browsers.erase(id);
  EndRenderer(*owned);
  if (ModalDialogsOpen()) {  // never destroy a view under its own dialog
    CancelModalDialogs();
    owned->client_.Reset();
    g_closed.push_back(std::move(owned));
    DropClosedBrowsers();
  }
  if (g_inDoClose == id) {
    g_destroyedInDoClose = std::move(owned);
    return;
  }
  owned.reset();  // the view, then the client's reference
  Trace("browser_destroyed", IdText(id));
}

void RequestClose(int id, bool force);

LRESULT CALLBACK BrowserWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  int id = static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_SIZE:
      if (Browser* browser = Find(id); browser && browser->view_)
        MoveWindow(browser->view_->Window(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (Browser* browser = Find(id); browser && browser->view_) ::SetFocus(browser->view_->Window());
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the view covers it
    // The mouse's X buttons, as every message not handled here, go to
    // DefWindowProc, as they do from the views inside: it turns them into
    // WM_APPCOMMAND and hands that on to the parent, up to the embedder's
    // window. Measured under Wine 8.0 here: an XBUTTON1 press over a view
    // reaches the embedder's top-level window as APPCOMMAND_BROWSER_BACKWARD.
    case WM_CLOSE:
      // A pop-up's own window closed by the user: the browser's close
      // sequence first; the window goes when it comes back here accepted.
      if (Browser* browser = Find(id); browser && browser->closing_ != Browser::Closing::kAccepted) {
        RequestClose(id, false);
        return 0;
      }
      break;
    case WM_DESTROY:
      WindowDestroyed(id);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND CreateBrowserWindow(const Request& request, int id) {
  static ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = BrowserWindowProc;
    wc.hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    return RegisterClassW(&wc);
  }();
  if (!atom) return nullptr;
  const RECT& r = request.bounds;
  // The embedder's ex_style as given: creating and destroying a child window
  // then notifies its parent's thread, as with the real runtime.
  HWND window = CreateWindowExW(request.exStyle, kWindowClass, request.name.c_str(), request.style,
                                r.left, r.top, r.right - r.left, r.bottom - r.top, request.parent,
                                nullptr, reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr);
  if (window) SetWindowLongPtrW(window, GWLP_USERDATA, id);
  return window;
}

// The close goes on: do_close, and the runtime's default when the embedder
// does not handle it.
void ContinueClose(int id) {
  Browser* browser = Find(id);
  if (!browser || browser->closing_ != Browser::Closing::kPending) return;
  if (ModalDialogsOpen()) {  // the dialog ends first, as the user would end it
    CancelModalDialogs();
    if (ui::PostAfter([id] { ContinueClose(id); }, 20)) return;
  }
  // An unforced close calls do_close after the page's unload handlers have run
  // (once per browser); a forced one does not wait for them: they run when
  // the page goes with the browser's window.
  if (!browser->closeForced_ && browser->unload_ != Browser::Unload::kDone) {
    if (browser->unload_ == Browser::Unload::kRunning) return;
    browser->unload_ = Browser::Unload::kRunning;
    browser->view_->RunUnloadHandlers([id](bool ran) {
      Browser* unloaded = Find(id);
      if (!unloaded) return;
      const bool waited = unloaded->unload_ == Browser::Unload::kRunning;  // not overtaken by a forced close
      unloaded->unload_ = Browser::Unload::kDone;
      Trace("unload", IdText(id) + " ran=" + (ran ? "1" : "0"));
      if (waited) ContinueClose(id);
    });
    return;
  }
  browser->closing_ = Browser::Closing::kAccepted;
  HWND root = GetAncestor(browser->window_, GA_ROOT);
  int ret = -1;
  g_inDoClose = id;
  {
    auto handler = browser->LifeSpanHandler();
    if (auto fn = MemberOf(handler.get(), &cef_life_span_handler_t::do_close))
      ret = fn(handler.get(), NewBrowserObject(id));
  }
  g_inDoClose = 0;
  Trace("do_close", IdText(id) + " ret=" + std::to_string(ret));
  // The runtime goes on with the browser after do_close returns.
  if (std::unique_ptr<Browser> gone = std::move(g_destroyedInDoClose)) {
    gone->closing_ = Browser::Closing::kNo;
    gone.reset();
    Trace("browser_destroyed", IdText(id));
    return;
  }
  browser = Find(id);
  if (!browser) return;
  if (ret > 0) {  // handled by the embedder: a later close starts anew
    browser->closing_ = Browser::Closing::kNo;
    return;
  }
  PostMessageW(root, WM_CLOSE, 0, 0);
  Trace("wm_close_posted", IdText(id) + " hwnd=" + Hex(reinterpret_cast<UINT_PTR>(root)));
}

void RequestClose(int id, bool force) {
  Browser* browser = Find(id);
  if (!browser || browser->closing_ == Browser::Closing::kAccepted) return;
  if (browser->closing_ == Browser::Closing::kPending) {
    // A second request does nothing, but a forced one upgrades a close that
    // still waits for the page's unload handlers.
    if (force && !browser->closeForced_) {
      browser->closeForced_ = true;
      if (browser->unload_ == Browser::Unload::kRunning) {
        browser->unload_ = Browser::Unload::kDone;
        ContinueClose(id);
      }
    }
    return;
  }
  browser->closing_ = Browser::Closing::kPending;
  browser->closeForced_ = force;
  ContinueClose(id);
}

}  // namespace

void Create(const Request& request, Held<cef_client_t> client) {
  PageEngine* engine = ui::Engine();
  if (!engine || ((request.style & WS_CHILD) && !IsWindow(request.parent))) {
    Trace("create_failed", "reason=" + std::string(engine ? "parent" : "engine"));
    return;
  }
  int id = g_nextId++;
  auto browser = std::make_unique<Browser>(id, std::move(client));
  HWND window = CreateBrowserWindow(request, id);
  if (!window) {
    Trace("create_failed", "reason=window");
    return;
  }
  RECT inside{};
  GetClientRect(window, &inside);
  browser->window_ = window;
  browser->popup_ = request.popup;
  browser->view_ = engine->CreatePopupView(window, inside,
                                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP,
                                           request.url, request.popup ? request.popupTarget : std::string(),
                                           browser.get());
  if (!browser->view_) {
    Trace("create_failed", "reason=view");
    DestroyWindow(window);
    return;
  }
  Browser& b = *browser;
  g_browsers[id] = std::move(browser);
  {
    std::lock_guard lock(g_mutex);
    g_shared[id] = Shared{window, request.url, b.client_.get(), request.popup};
  }
  StartRenderer(b);
  Trace("after_created", IdText(id) + " hwnd=" + Hex(reinterpret_cast<UINT_PTR>(window)) +
                            " popup=" + (request.popup ? "1" : "0"));
  auto handler = b.LifeSpanHandler();
  if (auto fn = MemberOf(handler.get(), &cef_life_span_handler_t::on_after_created))
    fn(handler.get(), NewBrowserObject(id));
}

void DestroyAll() {
  std::vector<HWND> windows;
  for (auto& [id, browser] : g_browsers) windows.push_back(browser->window_);
  for (HWND window : windows) DestroyWindow(window);
  g_closed.clear();
}

void SetLoginPromptDisabled(bool disabled) { g_loginPromptDisabled = disabled; }

void SetProxyServer(const std::wstring& proxy) {
  std::lock_guard lock(g_mutex);
  g_proxyServer = proxy;
}

std::wstring ProxyServer() {
  std::lock_guard lock(g_mutex);
  return g_proxyServer;
}

int Count() {
  std::lock_guard lock(g_mutex);
  const auto open = std::count_if(g_shared.begin(), g_shared.end(),
                                  [](const auto& entry) { return !entry.second.closeReported; });
  return static_cast<int>(open) + g_popupsOnTheirWay;
}

void SetPopupHold(HANDLE hold) { g_popupHold = hold; }

bool IsAlive(int id) {
  std::lock_guard lock(g_mutex);
  return g_shared.count(id) != 0;
}

bool IsPopup(int id) {
  std::lock_guard lock(g_mutex);
  auto it = g_shared.find(id);
  return it != g_shared.end() && it->second.popup;
}

HWND WindowOf(int id) {
  std::lock_guard lock(g_mutex);
  auto it = g_shared.find(id);
  return it == g_shared.end() ? nullptr : it->second.window;
}

std::wstring UrlOf(int id) {
  std::lock_guard lock(g_mutex);
  auto it = g_shared.find(id);
  return it == g_shared.end() ? L"" : it->second.url;
}

cef_client_t* ClientOf(int id) {
  std::lock_guard lock(g_mutex);
  auto it = g_shared.find(id);
  if (it == g_shared.end() || !it->second.client) return nullptr;
  cef_client_t* client = it->second.client;
  client->base.add_ref(&client->base);
  return client;
}

bool CanGoBack(int id) {
  bool can = false;
  ui::Call([&] {
    if (Browser* browser = Find(id)) can = browser->view_ && browser->view_->CanGoBack();
  });
  Trace("can_go_back", IdText(id) + " ret=" + (can ? "1" : "0"));
  return can;
}

void GoBack(int id) {
  Trace("go_back", IdText(id));
  auto back = [id] {
    if (Browser* browser = Find(id); browser && browser->view_) browser->view_->GoBack();
  };
  if (ui::OnUiThread()) back();
  else ui::Post(back);
}

void Print(int id) {
  Trace("print", IdText(id));
  ui::Post([id] {
    if (Browser* browser = Find(id); browser && browser->view_) browser->view_->Print();
  });
}

void Reload(int id) {
  Trace("reload", IdText(id));
  ui::Post([id] {
    if (Browser* browser = Find(id); browser && browser->view_) browser->view_->Reload();
  });
}

void SetZoomLevel(int id, double level) {
  char text[32];
  snprintf(text, sizeof text, "%.6f", level);
  Trace("set_zoom_level", IdText(id) + " level=" + text);
  auto zoom = [id, level] {
    Browser* browser = Find(id);
    if (!browser || !browser->view_) return;
    browser->zoomLevel_ = level;
    browser->view_->SetZoom(std::pow(1.2, level));
  };
  if (ui::OnUiThread()) zoom();
  else ui::Post(zoom);
}

double ZoomLevel(int id) {
  if (!ui::OnUiThread()) {
    Trace("wrong_thread", "object=cef_browser_host_t member=get_zoom_level");
    return 0.0;
  }
  Browser* browser = Find(id);
  return browser ? browser->zoomLevel_ : 0.0;
}

void SetFocus(int id, bool focus) {
  Trace("set_focus", IdText(id) + " focus=" + (focus ? "1" : "0"));
  if (!focus) return;
  ui::Post([id] {
    if (Browser* browser = Find(id); browser && browser->view_) ::SetFocus(browser->view_->Window());
  });
}

void Close(int id, bool force) {
  Trace("close_browser", IdText(id) + " force=" + (force ? "1" : "0"));
  ui::Post([id, force] { RequestClose(id, force); });
}

int TryClose(int id) {
  Browser* browser = Find(id);
  if (!browser) return 1;
  if (browser->closing_ == Browser::Closing::kNo) {
    Trace("close_browser", IdText(id) + " force=0 try=1");
    RequestClose(id, false);
    return 0;
  }
  return browser->closing_ == Browser::Closing::kAccepted ? 1 : 0;
}

// Renderers are told to end, not waited for: each also watches our process, so
// none outlives us, and waiting would make the close pay for a renderer still
// starting up (a whole process start and end under Wine).
void EndRenderers() {
  for (HANDLE event : g_rendererEvents) SetEvent(event);
  for (HANDLE h : g_renderers) CloseHandle(h);
  for (HANDLE h : g_rendererEvents) CloseHandle(h);
  g_renderers.clear();
  g_rendererEvents.clear();
}

}  // namespace standin::browsers
