#include "chromium/chromium_engine.h"

#include <algorithm>
#include <sstream>

#include "chromium/chromium_page.h"
#include "chromium/chromium_process.h"
#include "chromium/devtools_client.h"
#include "chromium/popup_window.h"
#include "chromium/text.h"
#include "chromium/ui_dispatcher.h"

namespace standin {

bool ChromiumInstalled() { return !chromium::FindChromiumBrowser().empty(); }

std::unique_ptr<PageEngine> CreateChromiumEngine() { return chromium::ChromiumEngine::Start(); }

namespace chromium {

namespace {

// STANDIN_CHROMIUM_FLAGS: extra Chromium switches, separated by blanks (a
// test and measuring hook of the stand-in runtime).
std::vector<std::string> FlagsFromEnvironment() {
  std::vector<std::string> flags;
  wchar_t value[4096];
  DWORD n = GetEnvironmentVariableW(L"STANDIN_CHROMIUM_FLAGS", value, 4096);
  if (n == 0 || n >= 4096) return flags;
  std::istringstream words(Utf8(value));
  for (std::string word; words >> word;) flags.push_back(word);
  return flags;
}

const DWORD kPageStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;

}  // namespace

std::unique_ptr<ChromiumEngine> ChromiumEngine::Start(const std::vector<std::string>& extraFlags) {
  std::unique_ptr<ChromiumEngine> engine(new ChromiumEngine);
  std::vector<std::string> flags = FlagsFromEnvironment();
  flags.insert(flags.end(), extraFlags.begin(), extraFlags.end());
  engine->process_ = ChromiumProcess::Start(flags);
  if (!engine->process_) return nullptr;
  ChromiumEngine* self = engine.get();
  const DevToolsEndpoint& endpoint = engine->process_->Endpoint();
  engine->client_ = DevToolsClient::Connect(
      endpoint.port, endpoint.browserPath,
      [self](const std::string& method, const Json& params, const std::string& sessionId) {
        self->OnEvent(method, params, sessionId);
      },
      [self] { self->OnChromiumGone(); });
  if (!engine->client_) return nullptr;
  engine->process_->OnExit([self] { self->OnChromiumGone(); });
  // The page Chromium opens by itself is closed once ours exists; until then
  // it keeps the headless browser from ending.
  if (auto targets = engine->client_->Call("Target.getTargets")) {
    for (const Json& t : (*targets)["targetInfos"])
      if (t.value("type", "") == "page") engine->initialTargetId_ = t.value("targetId", "");
  } else {
    return nullptr;
  }
  engine->client_->Send("Target.setDiscoverTargets", {{"discover", true}});
  engine->AllowDownloads();
  return engine;
}

ChromiumEngine::~ChromiumEngine() { Shutdown(); }

std::unique_ptr<PageView> ChromiumEngine::CreateView(HWND parent, const RECT& bounds, DWORD style,
                                                     const std::wstring& url, PageHost* host) {
  if (gone_ || shutDown_) return nullptr;
  {
    std::lock_guard<std::mutex> lock(dispatcherLock_);
    if (!dispatcher_) dispatcher_ = std::make_unique<UiDispatcher>();
  }
  // A window of its own per page: headless Chromium throttles a background
  // tab (no frames, no animation), and every view of ours is on show.
  auto created =
      client_->Call("Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}});
  if (!created) return nullptr;
  std::unique_ptr<ChromiumPage> page =
      OpenPage(created->value("targetId", ""), parent, bounds, style, host);
  if (!page) return nullptr;
  page->Navigate(url);
  return page;
}

std::unique_ptr<PageView> ChromiumEngine::CreatePopupView(HWND parent, const RECT& bounds, DWORD style,
                                                          const std::wstring& url, const std::string& target,
                                                          PageHost* host) {
  if (target.empty()) return CreateView(parent, bounds, style, url, host);
  if (gone_ || shutDown_) return nullptr;
  return OpenPage(target, parent, bounds, style, host);
}

std::unique_ptr<ChromiumPage> ChromiumEngine::OpenPage(const std::string& targetId, HWND parent,
                                                       const RECT& bounds, DWORD style,
                                                       PageHost* host) {
  auto attached =
      client_->Call("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}});
  if (!attached) {
    client_->Send("Target.closeTarget", {{"targetId", targetId}});
    return nullptr;
  }
  auto page = std::make_unique<ChromiumPage>(this, targetId, attached->value("sessionId", ""), host);
  {
    std::lock_guard<std::mutex> lock(pagesLock_);
    pagesBySession_[page->SessionId()] = page.get();
  }
  if (!page->Open(parent, bounds, style)) return nullptr;
  // A pop-up's page may have loaded before we listened to it.
  RefreshTargetInfo(targetId);
  return page;
}

void ChromiumEngine::OnFirstPageLoaded() {
  // Closed only now: closing it while our first page navigates has been seen
  // to upset Chromium.
  if (initialTargetId_.empty()) return;
  client_->Send("Target.closeTarget", {{"targetId", initialTargetId_}});
  initialTargetId_.clear();
}

void ChromiumEngine::RefreshTargetInfo(const std::string& targetId) {
  client_->Send("Target.getTargetInfo", {{"targetId", targetId}}, {},
                [this](const Json& result, const Json* error) {
                  if (error || !result.contains("targetInfo")) return;
                  const Json& info = result["targetInfo"];
                  std::string id = info.value("targetId", ""), url = info.value("url", ""),
                              title = info.value("title", "");
                  PostToUi([this, id, url, title] {
                    if (ChromiumPage* page = PageByTarget(id)) page->OnTargetInfo(url, title);
                  });
                });
}

void ChromiumEngine::OnLoadedPageCaptured(const std::string& sessionId, std::string base64) {
  std::lock_guard<std::mutex> lock(pagesLock_);
  auto it = pagesBySession_.find(sessionId);
  if (it != pagesBySession_.end()) it->second->OnLoadedPageCaptured(std::move(base64));
}

void ChromiumEngine::ForgetPage(ChromiumPage* page) {
  std::lock_guard<std::mutex> lock(pagesLock_);
  auto it = pagesBySession_.find(page->SessionId());
  if (it != pagesBySession_.end() && it->second == page) pagesBySession_.erase(it);
}

ChromiumPage* ChromiumEngine::PageByTarget(const std::string& targetId) {
  std::lock_guard<std::mutex> lock(pagesLock_);
  for (auto& [session, page] : pagesBySession_)
    if (page->TargetId() == targetId) return page;
  return nullptr;
}

void ChromiumEngine::PostToUi(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(dispatcherLock_);
  if (dispatcher_) dispatcher_->Post(std::move(work));
}

void ChromiumEngine::OnEvent(const std::string& method, const Json& params,
                             const std::string& sessionId) {
  if (sessionId.empty()) {
    PostToUi([this, method, params] { OnBrowserEvent(method, params); });
    return;
  }
  if (method == "Page.screencastFrame") {
    // Straight to the page's decoder: frames never wait for the UI thread.
    std::lock_guard<std::mutex> lock(pagesLock_);
    auto it = pagesBySession_.find(sessionId);
    if (it != pagesBySession_.end()) it->second->OnScreencastFrame(params);
    return;
  }
  if (method != "Fetch.requestPaused" && method != "Fetch.authRequired" &&
      method != "Security.certificateError" && method != "Page.frameStoppedLoading" &&
      method != "Inspector.targetCrashed" && method != "Page.frameNavigated" &&
      method != "Page.loadEventFired" && method != "Runtime.bindingCalled")
    return;
  PostToUi([this, method, params, sessionId] {
    ChromiumPage* page = nullptr;
    {
      std::lock_guard<std::mutex> lock(pagesLock_);
      auto it = pagesBySession_.find(sessionId);
      if (it != pagesBySession_.end()) page = it->second;
    }
    if (page) page->OnEvent(method, params);
  });
}

void ChromiumEngine::OnBrowserEvent(const std::string& method, const Json& params) {
  if (shutDown_) return;
  const Json& info = params.contains("targetInfo") ? params["targetInfo"] : Json::object();
  if (method == "Target.targetCreated") {
    std::string opener = info.value("openerId", "");
    if (info.value("type", "") == "page" && !opener.empty())
      OnPopupCreated(info.value("targetId", ""), opener, info.value("url", ""));
  } else if (method == "Browser.downloadWillBegin") {
    OnDownloadWillBegin(params);
  } else if (method == "Browser.downloadProgress") {
    OnDownloadProgress(params);
  } else if (method == "Target.targetInfoChanged") {
    if (ChromiumPage* page = PageByTarget(info.value("targetId", "")))
      page->OnTargetInfo(info.value("url", ""), info.value("title", ""));
  } else if (method == "Target.targetDestroyed") {
    std::string targetId = params.value("targetId", "");
    // A browser's page that closed itself (window.close): the browser closes.
    // One the browser's close closed has run its unload handlers.
    if (ChromiumPage* page = PageByTarget(targetId)) {
      if (!page->TargetGone() && page->Host()) page->Host()->CloseRequested();
      return;
    }
    // A pop-up whose page closed itself (window.close) takes its window along.
    for (auto& popup : popups_)
      if (popup->Page() && popup->Page()->TargetId() == targetId) {
        ClosePopup(popup.get());
        break;
      }
  }
}

void ChromiumEngine::OnPopupCreated(const std::string& targetId, const std::string& openerId,
                                    const std::string& url) {
  ChromiumPage* opener = PageByTarget(openerId);
  if (!opener) return;  // not one of ours (or already gone)
  PageHost* host = opener->Host();
  if (host && !host->AllowPopup(Wide(url))) {
    client_->Send("Target.closeTarget", {{"targetId", targetId}});
    return;
  }
  if (host && host->OpenPopupBrowser(Wide(url), targetId)) return;
  auto popup = std::make_unique<PopupWindow>(this, targetId, Wide(url));
  if (popup->IsOpen()) popups_.push_back(std::move(popup));
}

void ChromiumEngine::ClosePopup(PopupWindow* popup) {
  auto it = std::find_if(popups_.begin(), popups_.end(),
                         [popup](const auto& p) { return p.get() == popup; });
  if (it == popups_.end()) return;
  std::unique_ptr<PopupWindow> closing = std::move(*it);
  popups_.erase(it);
}

void ChromiumEngine::OnChromiumGone() {
  if (gone_.exchange(true)) return;
  PostToUi([this] {
    std::vector<ChromiumPage*> pages;
    {
      std::lock_guard<std::mutex> lock(pagesLock_);
      for (auto& [session, page] : pagesBySession_) pages.push_back(page);
    }
    for (ChromiumPage* page : pages) page->ShowFailure(L"Chromium ended unexpectedly.");
  });
}

void ChromiumEngine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  popups_.clear();
  downloads_.clear();
  {
    std::lock_guard<std::mutex> lock(dispatcherLock_);
    dispatcher_.reset();
  }
  gone_ = true;  // from here on, Chromium's end is expected
  if (client_ && !client_->Closed()) client_->Send("Browser.close");
  if (process_) process_->WaitExit(10000);
  if (client_) client_->Close();
  process_.reset();  // ends Chromium if it lingers and removes its folder
}

}  // namespace chromium
}  // namespace standin
