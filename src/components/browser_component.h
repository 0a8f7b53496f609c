// The browser component: one embedded browser, created inside a window control
// and driven from the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "capi/cef_capi.h"
#include "binding/logic/zoom_steps.h"
#include "vcl/Classes.h"
#include "vcl/Controls.h"

namespace binding {
class ChromiumClient;
}

class TChromium : public TComponent {
 public:
  explicit TChromium(TComponent* AOwner);
  ~TChromium() override;  // asks nothing of the runtime

  // The address the browser opens when it is created. Stored without leading
  // and trailing characters of code 0 to 32; "about:blank" when none are left.
  void SetDefaultUrl(const std::wstring& url);

  // Asks the runtime for a browser inside aBrowserParent's window, sized to
  // its client area, in the runtime's global request context. True when the
  // runtime took the request; the browser comes later.
  bool CreateBrowser(TWinControl* aBrowserParent);

  // Each does nothing without a live browser.
  void GoBack();  // one step back in the history, on the runtime's UI thread
  void Print();   // the runtime's print dialog for the page on show
  void Reload();  // the page on show loaded again
  void Zoom(binding::ZoomStep step);  // one of the runtime's zoom steps, on its UI thread
  void NotifyMoveOrResizeStarted();  // the window holding the browser moves

  bool SetProperty(const std::wstring& name, const FormValue& value) override;

  // Asked on the runtime's UI thread about each key event of the browser's
  // page (never a pop-up's) before the page sees it; true consumes the event.
  // Set before CreateBrowser.
  std::function<bool(const cef_key_event_t&)> OnPreKeyEvent;

 private:
  bool RequestBrowser(TWinControl* parent);
  void CreateWhenContextReady(TWinControl* parent);

  std::shared_ptr<binding::ChromiumClient> client_;
  std::wstring defaultUrl_ = L"about:blank";
};
