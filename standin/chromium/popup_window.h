// A pop-up that a page opened: a top-level window of the runtime's own with
// the same page painting and input as the embedder's browser windows.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "engine/page_engine.h"

namespace standin::chromium {

class ChromiumEngine;
class ChromiumPage;

class PopupWindow : private PageHost {
 public:
  // Opens the window for an existing target; null-window when it cannot.
  PopupWindow(ChromiumEngine* engine, const std::string& targetId, const std::wstring& url);
  ~PopupWindow() override;
  bool IsOpen() const { return frame_ != nullptr && page_ != nullptr; }
  HWND Frame() const { return frame_; }
  ChromiumPage* Page() const { return page_.get(); }

 private:
  // What a pop-up's page may do: the runtime's defaults.
  bool AllowNavigation(const std::wstring&, bool) override { return true; }
  bool AllowCredentialsPrompt(bool, const std::wstring&, int, const std::wstring&,
                              const std::wstring&) override { return false; }
  bool AllowCertificateError(int, const std::wstring&) override { return false; }
  bool AllowPopup(const std::wstring&) override { return true; }
  void PageShown(const std::wstring& url, const std::wstring& title) override;

  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  ChromiumEngine* engine_;
  HWND frame_ = nullptr;
  std::unique_ptr<ChromiumPage> page_;
};

}  // namespace standin::chromium
