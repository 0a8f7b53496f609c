#include "components/browser_component.h"

#include "binding/browser_tracker.h"
#include "binding/cef_library.h"
#include "binding/cef_objects.h"
#include "binding/chromium_client.h"
#include "binding/error_report.h"
#include "binding/logic/default_url.h"
#include "binding/runtime_object.h"
#include "binding/thread_check.h"

using binding::Cef;

namespace {

constexpr DWORD kBrowserWindowStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;

}  // namespace

// A form description names the class as text.
const bool registered = RegisterComponent<TChromium>(L"TChromium");

TChromium::TChromium(TComponent* AOwner)
    : TComponent(AOwner), client_(std::make_shared<binding::ChromiumClient>()) {}

TChromium::~TChromium() {
  if (GlobalCEFApp) GlobalCEFApp->ForgetContextReady(this);
  // The runtime's objects hold the client for as long as it may call them.
  client_->Detach();
}

void TChromium::SetDefaultUrl(const std::wstring& url) { defaultUrl_ = binding::NormalizeDefaultUrl(url); }

bool TChromium::SetProperty(const std::wstring& name, const FormValue& value) {
  if (name == L"DefaultUrl" && value.IsString()) {
    SetDefaultUrl(value.text);
    return true;
  }
  return TComponent::SetProperty(name, value);
}

bool TChromium::CreateBrowser(TWinControl* aBrowserParent) {
  return binding::RunGuarded(L"TChromium.CreateBrowser", [&] {
    if (!binding::OnMainThread(L"TChromium.CreateBrowser")) return false;
    if (aBrowserParent) aBrowserParent->Handle();  // the window must exist for the browser
    if (client_->BrowserId() != 0 || !GlobalCEFApp) return false;
    if (!GlobalCEFApp->GlobalContextInitialized.load()) {
      CreateWhenContextReady(aBrowserParent);
      return false;
    }
    if (client_->RequestUnderWay()) return false;
    // Browsers share the runtime's global request context (cookies, cache):
    // NULL names it, with no reference to hand over or to lose.
    return RequestBrowser(aBrowserParent);
  });
}

// The window may be shown before the runtime is ready; the browser then comes
// as soon as the runtime reports ready, once, for the address chosen by then.
void TChromium::CreateWhenContextReady(TWinControl* parent) {
  GlobalCEFApp->WhenContextReady(this, [=, this] { CreateBrowser(parent); });
}

bool TChromium::RequestBrowser(TWinControl* parent) {
  if (!parent || !binding::CefLoaded()) return false;
  RECT area{};
  GetClientRect(parent->Handle(), &area);
  cef_window_info_t info{};
  info.style = kBrowserWindowStyle;
  info.parent_window = parent->Handle();
  info.bounds = {0, 0, area.right - area.left, area.bottom - area.top};
  info.runtime_style = CEF_RUNTIME_STYLE_DEFAULT;
  cef_browser_settings_t settings{};
  settings.size = sizeof settings;
  binding::CefText url(defaultUrl_);
  // Marked before the call: the runtime may report the browser before it returns.
  client_->SetPreKeyEvent(OnPreKeyEvent);
  client_->BeginRequest(parent->Handle());
  auto& tracker = binding::BrowserTracker::Instance();
  tracker.RequestStarted();
  // The client's reference goes to the runtime with the call.
  const bool accepted = Cef().cef_browser_host_create_browser(&info, client_->NewClient(), url.get(), &settings,
                                                              nullptr, nullptr) != 0;
  // A rejected request stays marked as under way: later requests are refused.
  // The area stays empty; the debugger output says why.
  if (!accepted) {
    tracker.RequestDropped();
    binding::ReportCaughtError(L"TChromium.CreateBrowser", L"the runtime refused the browser");
  }
  return accepted;
}

void TChromium::GoBack() {
  if (client_->LiveBrowser()) client_->PostGoBack();
}

void TChromium::Print() {
  if (!binding::OnMainThread(L"TChromium.Print")) return;
  binding::CefRef<cef_browser_t> browser = client_->LiveBrowser();
  if (!browser) return;
  binding::CefRef<cef_browser_host_t> host = binding::CefRef<cef_browser_host_t>::Adopt(browser->get_host(browser.get()));
  if (host) host->print(host.get());
}

void TChromium::Reload() {
  if (!binding::OnMainThread(L"TChromium.Reload")) return;
  binding::CefRef<cef_browser_t> browser = client_->LiveBrowser();
  if (browser) browser->reload(browser.get());
}

void TChromium::Zoom(binding::ZoomStep step) {
  if (client_->LiveBrowser()) client_->PostZoom(step);
}

void TChromium::NotifyMoveOrResizeStarted() {
  binding::RunGuarded(L"TChromium.NotifyMoveOrResizeStarted", [this] {
    if (!binding::OnMainThread(L"TChromium.NotifyMoveOrResizeStarted")) return true;
    binding::CefRef<cef_browser_t> browser = client_->LiveBrowser();
    if (!browser) return true;
    auto host = binding::CefRef<cef_browser_host_t>::Adopt(browser->get_host(browser.get()));
    if (host) host->notify_move_or_resize_started(host.get());
    return true;
  });
}
