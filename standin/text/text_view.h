// One page of the text view in a child window (class "StandinTextView"):
//   the window's text     the address of the page on show
//   child Static id 2     the page's title
//   child Static id 1     the page's text
//   child Static id 1000+ its links, in page order (click to follow)
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/page_engine.h"
#include "logic/history.h"
#include "logic/html_text.h"
#include "text/http_fetch.h"

namespace standin {

constexpr int kTextViewTextId = 1;
constexpr int kTextViewTitleId = 2;
constexpr int kTextViewFirstLinkId = 1000;

class TextView : public PageView {
 public:
  // openPopup: opens an allowed pop-up in a window of the runtime's own.
  TextView(HWND parent, const RECT& bounds, DWORD style, PageHost* host,
           std::function<void(const std::wstring&)> openPopup);
  ~TextView() override;

  HWND Window() const override { return hwnd_; }
  void Navigate(const std::wstring& url) override { Navigate(url, false); }
  bool CanGoBack() override { return history_.CanGoBack(); }
  void GoBack() override;
  void Print() override;
  void Reload() override;
  void SetZoom(double factor) override;

  // Starts loading url once the caller has returned (views start loading
  // after the runtime reports them created).
  void NavigateLater(const std::wstring& url);

 private:
  struct Page {
    std::wstring url;
    PageContent content;
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  void Navigate(const std::wstring& url, bool userGesture);
  void Load(const std::wstring& url, const FetchOptions& options);
  void LoadFinished(const std::wstring& url, const FetchOptions& options, const FetchResult& result);
  void Show(Page page);
  void Render(const Page& page);
  void Layout();
  void LinkClicked(size_t index);
  void MakeFonts();

  HWND hwnd_ = nullptr;
  PageHost* host_;
  std::function<void(const std::wstring&)> openPopup_;
  History<Page> history_;
  std::vector<HWND> links_;
  HFONT font_ = nullptr, titleFont_ = nullptr, linkFont_ = nullptr;
  LOGFONTW baseFont_{};  // the system's message font, at 100 %
  double zoom_ = 1.0;
  unsigned loadGeneration_ = 0;
  unsigned reloadGeneration_ = 0;  // the load that replaces the page on show
  // The page rendered last, reported once its first paint is done.
  std::wstring unpaintedUrl_;
  bool paintPending_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace standin
