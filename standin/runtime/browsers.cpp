#include "runtime/browsers.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/modal_dialogs.h"
#include "engine/page_engine.h"
#include "logic/helper_args.h"
#include "runtime/trace.h"
#include "runtime/ui_thread.h"

namespace standin::browsers {
namespace {

// One browser: turns the engine's questions into calls on the embedder's client.
class Browser : public PageHost {
 public:
  Browser(int id, const Request& request) : id_(id), client_(request.client),
                                            printingDisabled_(request.printingDisabled) {}
  ~Browser() override { view_.reset(); }

  bool AllowNavigation(const std::wstring& url, bool userGesture) override {
    int ret = client_.on_before_browse
                  ? client_.on_before_browse(client_.opaque, id_, url.c_str(), userGesture ? 1 : 0)
                  : 0;
    Trace("before_browse", "id=" + std::to_string(id_) + " gesture=" + (userGesture ? "1" : "0") +
                               " ret=" + std::to_string(ret) + " url=" + Utf8(url));
    return ret == 0;
  }

  bool AllowCredentialsPrompt(bool isProxy, const std::wstring& host, int port,
                              const std::wstring& realm, const std::wstring& scheme) override {
    // No answer from the embedder: the runtime's own prompt. A non-zero answer
    // promises credentials later, which this runtime cannot take: declined too.
    bool prompt = client_.get_auth_credentials == nullptr;
    int ret = prompt ? -1
                     : client_.get_auth_credentials(client_.opaque, id_, isProxy ? 1 : 0,
                                                    host.c_str(), port, realm.c_str(),
                                                    scheme.c_str());
    Trace("auth", "id=" + std::to_string(id_) + " is_proxy=" + (isProxy ? "1" : "0") +
                      " host=" + Utf8(host) + " port=" + std::to_string(port) +
                      " ret=" + std::to_string(ret) + " prompt=" + (prompt ? "1" : "0") +
                      " realm=" + Utf8(realm));
    return prompt;
  }

  bool AllowCertificateError(int certError, const std::wstring& url) override {
    int ret = client_.on_certificate_error
                  ? client_.on_certificate_error(client_.opaque, id_, certError, url.c_str())
                  : 0;
    Trace("cert_error", "id=" + std::to_string(id_) + " error=" + std::to_string(certError) +
                            " ret=" + std::to_string(ret) + " url=" + Utf8(url));
    return ret != 0;
  }

  bool AllowPopup(const std::wstring& url) override {
    int ret = client_.on_before_popup ? client_.on_before_popup(client_.opaque, id_, url.c_str()) : 0;
    Trace("popup", "id=" + std::to_string(id_) + " ret=" + std::to_string(ret) + " url=" + Utf8(url));
    return ret == 0;
  }

  void PageShown(const std::wstring& url, const std::wstring& title) override {
    Trace("page_shown", "id=" + std::to_string(id_) + " url=" + Utf8(url) + " title=" + Utf8(title));
  }

  int id_;
  cef_client_t client_;
  bool printingDisabled_;
  std::unique_ptr<PageView> view_;
  HANDLE closeEvent_ = nullptr;
};

// UI thread only. Never destroyed with the library: cef_shutdown closes the
// browsers on the UI thread, and a process that ends without it (a log-off)
// must not tear them down from the library's unloading, with that thread gone.
auto& g_browsers = *new std::map<int, std::unique_ptr<Browser>>;
int g_nextId = 1;
// What other threads may ask about (guarded).
std::mutex g_mutex;
std::map<int, HWND> g_windows;
// Renderer processes started, and the events that end them.
std::vector<HANDLE> g_renderers, g_rendererEvents;

Browser* Find(int id) {
  auto it = g_browsers.find(id);
  return it == g_browsers.end() ? nullptr : it->second.get();
}

// Starts a renderer helper of our own executable for the browser, as the real
// runtime does; it lives until the browser closes or our process ends.
void StartRenderer(Browser& browser) {
  wchar_t exe[MAX_PATH];
  if (!GetModuleFileNameW(nullptr, exe, MAX_PATH)) return;
  DWORD pid = GetCurrentProcessId();
  std::wstring eventName = RendererCloseEventName(pid, browser.id_);
  browser.closeEvent_ = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  std::wstring commandLine = RendererCommandLine(exe, pid, browser.id_);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    Trace("helper_start", "type=renderer failed=" + std::to_string(GetLastError()));
    return;
  }
  CloseHandle(pi.hThread);
  g_renderers.push_back(pi.hProcess);
  Trace("helper_start", "type=renderer pid=" + std::to_string(pi.dwProcessId) +
                            " id=" + std::to_string(browser.id_));
}

void EndRenderer(Browser& browser) {
  if (!browser.closeEvent_) return;
  SetEvent(browser.closeEvent_);
  g_rendererEvents.push_back(browser.closeEvent_);  // closed after the renderers ended
  browser.closeEvent_ = nullptr;
}

}  // namespace

void Create(const Request& request) {
  PageEngine* engine = ui::Engine();
  if (!engine || !IsWindow(request.parent)) {
    Trace("create_failed", "reason=" + std::string(engine ? "parent" : "engine"));
    return;
  }
  int id = g_nextId++;
  auto browser = std::make_unique<Browser>(id, request);
  browser->view_ = engine->CreateView(request.parent, request.bounds, request.style, request.url,
                                      browser.get());
  if (!browser->view_) {
    Trace("create_failed", "reason=view");
    return;
  }
  HWND window = browser->view_->Window();
  Browser& b = *browser;
  g_browsers[id] = std::move(browser);
  {
    std::lock_guard lock(g_mutex);
    g_windows[id] = window;
  }
  StartRenderer(b);
  Trace("after_created", "id=" + std::to_string(id) + " hwnd=" + Hex(reinterpret_cast<UINT_PTR>(window)));
  if (b.client_.on_after_created) b.client_.on_after_created(b.client_.opaque, id);
}

void Close(int id) {
  Browser* browser = Find(id);
  if (!browser) return;
  if (ModalDialogsOpen()) {  // never destroy a view under its own dialog
    CancelModalDialogs();
    Sleep(10);
    if (ui::Post([id] { Close(id); })) return;
  }
  {
    std::lock_guard lock(g_mutex);
    g_windows.erase(id);
  }
  Trace("before_close", "id=" + std::to_string(id));
  if (browser->client_.on_before_close) browser->client_.on_before_close(browser->client_.opaque, id);
  std::unique_ptr<Browser> owned = std::move(g_browsers[id]);
  g_browsers.erase(id);
  EndRenderer(*owned);
  owned.reset();  // destroys the view and its window
}

void DestroyAll() {
  {
    std::lock_guard lock(g_mutex);
    g_windows.clear();
  }
  auto browsers = std::move(g_browsers);
  g_browsers.clear();
  for (auto& [id, browser] : browsers) EndRenderer(*browser);
  browsers.clear();
}

bool IsValid(int id) {
  std::lock_guard lock(g_mutex);
  return g_windows.count(id) != 0;
}

HWND WindowOf(int id) {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(id);
  return it == g_windows.end() ? nullptr : it->second;
}

int Count() {
  std::lock_guard lock(g_mutex);
  return static_cast<int>(g_windows.size());
}

bool CanGoBack(int id) {
  Browser* browser = Find(id);
  return browser && browser->view_->CanGoBack();
}

void GoBack(int id) {
  if (Browser* browser = Find(id)) browser->view_->GoBack();
}

void Print(int id) {
  Browser* browser = Find(id);
  if (!browser) return;
  if (browser->printingDisabled_) {
    Trace("print_disabled", "id=" + std::to_string(id));
    return;
  }
  browser->view_->Print();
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
