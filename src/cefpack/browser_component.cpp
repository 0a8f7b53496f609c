#include "cefpack/browser_component.h"

#include "cefpack/browser_tracker.h"
#include "cefpack/cef_library.h"
#include "cefpack/chromium_client.h"
#include "cefpack/error_report.h"
#include "cefpack/logic/default_url.h"
#include "cefpack/runtime_object.h"

using cefpack::Cef;

namespace {

constexpr DWORD kBrowserWindowStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;

const struct Registrar {
  Registrar() {
    RegisterComponentClass(L"TChromium", [](TComponent* owner) { return new TChromium(owner); });
  }
} registrar;

}  // namespace

TChromium::TChromium(TComponent* AOwner)
    : TComponent(AOwner), client_(std::make_shared<cefpack::ChromiumClient>()) {}

TChromium::~TChromium() {
  if (GlobalCEFApp) GlobalCEFApp->ForgetContextReady(this);
  client_->Detach();
  // The runtime keeps a pointer to the client while it has a browser of ours;
  // if it was never told to let go, the client must stay valid.
  if (cefpack::CefLoaded() && !cefpack::CefShutDown() && client_->MayStillBeCalled()) {
    new std::shared_ptr<cefpack::ChromiumClient>(client_);
  }
}

void TChromium::SetDefaultUrl(const std::wstring& url) { defaultUrl_ = cefpack::NormalizeDefaultUrl(url); }

bool TChromium::SetProperty(const std::wstring& name, const FormValue& value) {
  if (name == L"DefaultUrl" && value.IsString()) {
    SetDefaultUrl(value.text);
    return true;
  }
  return TComponent::SetProperty(name, value);
}

bool TChromium::Initialized() const { return client_->Initialized(); }

int TChromium::BrowserId() const { return client_->BrowserId(); }

bool TChromium::CreateBrowser(TWinControl* aBrowserParent, const std::wstring& aWindowName,
                              void* aContext, void* aExtraInfo) {
  return cefpack::RunGuarded(L"TChromium.CreateBrowser", [&] {
    if (aBrowserParent) aBrowserParent->Handle();  // the window must exist for the browser
    if (client_->BrowserId() != 0 || !GlobalCEFApp) return false;
    if (!GlobalCEFApp->GlobalContextInitialized.load()) {
      CreateWhenContextReady(aBrowserParent, aWindowName, aContext, aExtraInfo);
      return false;
    }
    if (client_->RequestUnderWay()) return false;
    return RequestBrowser(aBrowserParent, aWindowName, aContext, aExtraInfo);
  });
}

// The window may be shown before the runtime is ready; the browser then comes
// as soon as the runtime reports ready, once, for the address chosen by then.
void TChromium::CreateWhenContextReady(TWinControl* parent, const std::wstring& windowName,
                                       void* context, void* extraInfo) {
  GlobalCEFApp->WhenContextReady(this, [=, this] { CreateBrowser(parent, windowName, context, extraInfo); });
}

bool TChromium::RequestBrowser(TWinControl* parent, const std::wstring& windowName, void* context,
                               void* extraInfo) {
  if (!parent || !cefpack::CefLoaded()) return false;
  cef_window_info_t info{};
  info.parent = parent->Handle();
  GetClientRect(info.parent, &info.bounds);
  info.style = kBrowserWindowStyle;
  info.window_name = windowName.c_str();
  cef_browser_settings_t settings{};
  settings.size = sizeof settings;
  void* requestContext = context ? context : Cef().cef_request_context_get_global_context();
  // Marked before the call: the runtime may report the browser before it returns.
  client_->BeginRequest(info.parent);
  auto& tracker = cefpack::BrowserTracker::Instance();
  tracker.RequestStarted();
  const bool accepted = Cef().cef_browser_host_create_browser(&info, client_->Callbacks(), defaultUrl_.c_str(),
                                                              &settings, extraInfo, requestContext) != 0;
  // A rejected request stays marked as under way: later requests are refused.
  if (!accepted) tracker.RequestDropped();
  return accepted;
}

void TChromium::GoBack() {
  if (client_->LiveBrowserId() != 0) client_->PostGoBack();
}

void TChromium::Print() {
  if (const int id = client_->LiveBrowserId()) Cef().cef_browser_host_print(id);
}
