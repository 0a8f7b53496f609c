/*
 * Shows one page in a window whose Static children hold its title, text and links, with the
 * fetching done on a worker thread. Load gives the fetch a generation number, and the worker posts
 * its result back to the window. LoadFinished then retries, shows an error page or turns the body
 * into content; Show files that page in the history and Render rebuilds the children from it. The
 * history, the controls and the generation counters belong to the window's thread, while the
 * worker has copies and the window handle.
 */
#include "text/text_view.h"

#include <algorithm>
#include <thread>

#include "runtime/trace.h"
#include "text/auth_prompt.h"
#include "text/page_printer.h"
#include "text/text_download.h"

// The linker's symbol for the start of the module that contains this code. Its address serves as
// the HINSTANCE, which stays right inside a DLL, where GetModuleHandle(nullptr) would give the
// program instead.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace standin {
namespace {

// The pointer carried by WM_LOAD_DONE or WM_NAVIGATE belongs to the message: whoever receives it
// has to delete it.
constexpr UINT WM_LOAD_DONE = WM_APP + 1;  // wParam: generation, lParam: LoadDone*
constexpr UINT WM_NAVIGATE = WM_APP + 2;   // lParam: std::wstring*
constexpr int kMargin = 8;
const wchar_t kClassName[] = L"StandinTextView";

// What a worker hands back. The options are those Load was given, without the attachment sink
// added on the thread, so a retry can start from them without a pointer into a finished thread.
struct LoadDone {
  std::wstring url;
  FetchOptions options;
  FetchResult result;
};

bool IsAboutBlank(const std::wstring& url) {
  return _wcsicmp(url.c_str(), L"about:blank") == 0;
}

}  // namespace

TextView::TextView(HWND parent, const RECT& bounds, DWORD style, PageHost* host,
                   std::function<void(const std::wstring&)> openPopup)
    : host_(host), openPopup_(std::move(openPopup)) {
  // The window class is registered once and shared by later views. Finding it already registered
  // counts as success; any other failure is tried again with the next view.
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClassName;
    registered = RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // Kept unscaled, so that each zoom is worked out from 100 % and rounding doesn't add up over
  // several changes.
  baseFont_ = metrics.lfMessageFont;
  MakeFonts();

  // The this pointer travels to WindowProc, which stores it at WM_NCCREATE. Messages sent during
  // creation, such as WM_SIZE, therefore already reach this view; the fonts that Layout needs
  // exist by then, the children don't.
  hwnd_ = CreateWindowExW(WS_EX_NOPARENTNOTIFY, kClassName, L"", style, bounds.left, bounds.top,
                          bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                          reinterpret_cast<HINSTANCE>(&__ImageBase), this);
  if (!hwnd_) return;
  DWORD staticStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  HWND title = CreateWindowExW(WS_EX_NOPARENTNOTIFY, L"Static", L"", staticStyle, 0, 0, 0, 0, hwnd_,
                               reinterpret_cast<HMENU>(kTextViewTitleId), nullptr, nullptr);
  HWND text = CreateWindowExW(WS_EX_NOPARENTNOTIFY, L"Static", L"", staticStyle, 0, 0, 0, 0, hwnd_,
                              reinterpret_cast<HMENU>(kTextViewTextId), nullptr, nullptr);
  SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_), FALSE);
  SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

// The page's fonts at the zoom on show (the title half as big again, bold).
void TextView::MakeFonts() {
  // Controls don't copy a font, they keep the handle. After this runs again they hold deleted
  // fonts until WM_SETFONT gives them the new ones, as SetZoom does at once.
  for (HFONT old : {font_, linkFont_, titleFont_})
    if (old) DeleteObject(old);
  LOGFONTW lf = baseFont_;
  // The cast and the integer division both cut towards zero. A height of -12 at zoom 1.25 gives
  // -15, and the title gets -15 * 3 / 2 = -22.
  lf.lfHeight = static_cast<LONG>(lf.lfHeight * zoom_);
  font_ = CreateFontIndirectW(&lf);
  lf.lfUnderline = TRUE;
  linkFont_ = CreateFontIndirectW(&lf);
  lf.lfUnderline = FALSE;
  lf.lfWeight = FW_BOLD;
  lf.lfHeight = lf.lfHeight * 3 / 2;
  titleFont_ = CreateFontIndirectW(&lf);
}

void TextView::SetZoom(double factor) {
  // Zero, negative and unchanged factors leave the fonts and the layout as they are.
  if (factor <= 0 || factor == zoom_) return;
  zoom_ = factor;
  MakeFonts();
  SendDlgItemMessageW(hwnd_, kTextViewTitleId, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_), FALSE);
  SendDlgItemMessageW(hwnd_, kTextViewTextId, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  for (HWND link : links_) SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_), FALSE);
  Layout();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

TextView::~TextView() {
  *alive_ = false;
  if (hwnd_) {
    // Cuts the link to this object first, so that messages sent while the window is being
    // destroyed find no view in WindowProc. The fonts go last, once no control uses them.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  DeleteObject(font_);
  DeleteObject(linkFont_);
  DeleteObject(titleFont_);
}

// The address is copied to the heap because the caller's string may be gone when the message is
// handled. It then counts as a navigation without a user gesture.
void TextView::NavigateLater(const std::wstring& url) {
  PostMessageW(hwnd_, WM_NAVIGATE, 0, reinterpret_cast<LPARAM>(new std::wstring(url)));
}

void TextView::Navigate(const std::wstring& url, bool userGesture) {
  // The host is asked before the generation changes, so a refusal leaves both the page and a load
  // under way untouched.
  if (!host_->AllowNavigation(url, userGesture)) return;
  Load(url, {});
}

// Doesn't ask the host about the navigation: callers have done so, and retries from LoadFinished
// pass straight through here.
void TextView::Load(const std::wstring& url, const FetchOptions& options) {
  // If load 4 is under way, this one becomes 5, and the result that arrives marked 4 is dropped in
  // HandleMessage.
  unsigned generation = ++loadGeneration_;  // a newer load wins over one under way
  std::wstring scheme = UrlScheme(url);
  if (IsAboutBlank(url)) {
    Show({L"about:blank", {}});
  } else if (scheme == L"http" || scheme == L"https") {
    HWND hwnd = hwnd_;
    // Captures copies and the window handle, not this, because the view may be destroyed while the
    // detached thread is still fetching.
    std::thread([hwnd, generation, url, options] {
      // A response that is an attachment becomes a download, not a page.
      auto download = std::make_shared<TextDownload>(hwnd, url);
      // The options hold just a pointer to the sink, so it must live on this stack until Fetch has
      // returned.
      const AttachmentSink sink = download->Sink();
      FetchOptions fetchOptions = options;
      fetchOptions.attachment = &sink;
      auto* done = new LoadDone{url, options, Fetch(url, fetchOptions)};
      // No WM_LOAD_DONE is posted for an attachment, so the page on show and the history stay as
      // they are.
      if (done->result.attachment) {
        download->Finish(done->result.attachmentComplete);
        delete done;
        return;
      }
      // A post that fails, for instance because the window is gone, leaves the result with this
      // thread, which must free it.
      if (!PostMessageW(hwnd, WM_LOAD_DONE, generation, reinterpret_cast<LPARAM>(done))) delete done;
    }).detach();
  } else {
    Show({url, ErrorContent(url, L"Endere\u00e7o n\u00e3o suportado.")});
  }
}

void TextView::LoadFinished(const std::wstring& url, const FetchOptions& options,
                            const FetchResult& result) {
  if (result.certError != 0) {
    // The host is asked once: if the retry still reports a certificate error, the flag is already
    // set and the error page follows. Copying the options keeps credentials given earlier.
    if (!options.ignoreCertificateErrors && host_->AllowCertificateError(result.certError, url)) {
      FetchOptions again = options;
      again.ignoreCertificateErrors = true;
      Load(url, again);
    } else {
      Show({url, ErrorContent(url, L"Certificado inv\u00e1lido (erro " + std::to_wstring(result.certError) + L").")});
    }
    return;
  }
  if (result.error != 0) {
    Trace("load_failed", "error=" + std::to_string(result.error) + " url=" + Utf8(url));
    Show({url, ErrorContent(url, L"Erro de rede " + std::to_wstring(result.error) + L".")});
    return;
  }
  bool authAsked = result.status == 401 || result.status == 407;
  // Credentials are asked for once per chain of retries. A second 401 or 407 finds useCredentials
  // set and is shown as a page, as is the first one when the host refuses or the user cancels.
  if (authAsked && !options.useCredentials &&
      host_->AllowCredentialsPrompt(result.isProxy, result.authHost, result.authPort, result.authRealm,
                                    result.authScheme)) {
    FetchOptions again = options;
    // The prompt runs while the view may be destroyed. The weak pointer is a local, so it can
    // still be tested then, and no member may be touched once it has expired.
    std::weak_ptr<bool> alive = alive_;
    bool given = AskCredentials(hwnd_, result.authHost, result.authRealm, again.user, again.password);
    if (alive.expired()) return;  // the browser closed while the prompt was open
    if (given) {
      again.useCredentials = true;
      Load(url, again);
      return;
    }
  }
  // Any answer of the server, error statuses included, is shown as it came.
  std::wstring body = DecodeBody(result.body, result.contentType);
  // A missing content type is treated as HTML. The search also accepts types such as
  // application/xhtml+xml, while text/plain goes to PlainTextContent.
  bool html = result.contentType.empty() || result.contentType.find(L"html") != std::wstring::npos;
  // The final address is stored rather than the one asked for, since LinkClicked resolves relative
  // links against it.
  Show({result.finalUrl, html ? HtmlToContent(body) : PlainTextContent(body)});
}

void TextView::Show(Page page) {
  // The two numbers match when Reload started the current load. With five loads counted, Reload
  // stores 6 and Load counts to 6, so the page replaces the current one; load 7 is pushed as a new
  // entry.
  if (reloadGeneration_ == loadGeneration_ && !history_.Empty()) history_.ReplaceCurrent(std::move(page));
  else history_.Push(std::move(page));
  Render(history_.Current());
}

void TextView::Render(const Page& page) {
  for (HWND link : links_) DestroyWindow(link);
  links_.clear();
  SetWindowTextW(hwnd_, page.url.c_str());
  SetDlgItemTextW(hwnd_, kTextViewTitleId, page.content.title.c_str());
  SetDlgItemTextW(hwnd_, kTextViewTextId, page.content.text.c_str());
  for (size_t i = 0; i < page.content.links.size(); ++i) {
    // The control id is 1000 plus the link's index, which WM_COMMAND turns back into the index.
    // Without SS_NOTIFY a Static control reports no clicks.
    HWND link = CreateWindowExW(WS_EX_NOPARENTNOTIFY, L"Static", page.content.links[i].text.c_str(),
                                WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0, 0, 0, 0,
                                hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextViewFirstLinkId + i)),
                                nullptr, nullptr);
    SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_), FALSE);
    links_.push_back(link);
  }
  Layout();
  InvalidateRect(hwnd_, nullptr, TRUE);
  // WM_PAINT reports this address once. If another page is rendered before the paint, its address
  // takes this place and the earlier one goes unreported.
  unpaintedUrl_ = page.url;
  paintPending_ = true;
  host_->PageShown(page.url, page.content.title);
}

// Title, text, then one line per link, top to bottom.
void TextView::Layout() {
  RECT client;
  GetClientRect(hwnd_, &client);
  // Keeps the width positive in a tiny window: a client width of 10 would otherwise give 10 - 16 =
  // -6.
  int width = std::max<int>(1, client.right - 2 * kMargin);
  HDC dc = GetDC(hwnd_);
  int y = kMargin;
  // Measures a child with its own font, places it at y and moves y on. A title 30 pixels high sits
  // at 8, so the text starts at 8 + 30 + 8 = 46; an empty child takes neither height nor margin.
  auto place = [&](HWND child, HFONT font, bool wrap) {
    int length = GetWindowTextLengthW(child);
    std::wstring text(length, L'\0');
    GetWindowTextW(child, text.data(), length + 1);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r,
              DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    // A link is just as wide as its words, up to the page width, so the blank space to its right
    // is not clickable.
    int w = wrap ? width : std::min<int>(width, r.right - r.left);
    int h = text.empty() ? 0 : r.bottom - r.top;
    MoveWindow(child, kMargin, y, w, h, TRUE);
    y += h + (text.empty() ? 0 : kMargin);
  };
  place(GetDlgItem(hwnd_, kTextViewTitleId), titleFont_, true);
  place(GetDlgItem(hwnd_, kTextViewTextId), font_, true);
  for (HWND link : links_) place(link, linkFont_, false);
  ReleaseDC(hwnd_, dc);
}

void TextView::LinkClicked(size_t index) {
  if (history_.Empty()) return;
  const Page& page = history_.Current();
  if (index >= page.content.links.size()) return;
  const PageLink& link = page.content.links[index];
  // The one script a text view runs: a page without history may close its window.
  if (link.href == L"javascript:window.close()") {
    if (!history_.CanGoBack()) host_->CloseRequested();
    return;
  }
  // A string of its own, because navigating may change the history that page and link refer into.
  std::wstring url = ResolveUrl(page.url, link.href);
  if (link.newWindow) {
    // Permission comes first, then the host may open the pop-up in its own way; openPopup_ is the
    // fallback when it doesn't.
    if (host_->AllowPopup(url) && !host_->OpenPopupBrowser(url, "")) openPopup_(url);
    return;
  }
  Navigate(url, true);
}

void TextView::GoBack() {
  if (!history_.CanGoBack()) return;
  // The host decides on the earlier address before anything changes. The page itself comes from
  // the history, without a new fetch.
  if (!host_->AllowNavigation(history_.Previous().url, false)) return;
  ++loadGeneration_;  // a load under way no longer replaces the page
  history_.Back();
  Render(history_.Current());
}

// A navigation like any other (the embedder is asked), whose page takes the
// place of the one on show.
void TextView::Reload() {
  if (history_.Empty()) return;
  // A copy, since Load can replace the current history entry before it returns.
  const std::wstring url = history_.Current().url;
  if (!host_->AllowNavigation(url, false)) return;
  // Must be set before Load, which calls Show directly for about:blank and for unsupported
  // addresses.
  reloadGeneration_ = loadGeneration_ + 1;  // the load about to start
  Load(url, {});
}

void TextView::Print() {
  if (history_.Empty()) return;
  Page page = history_.Current();  // a copy: the view may close while the dialog is open
  PrintPage(hwnd_, page.url, page.content);
}

LRESULT CALLBACK TextView::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* view = static_cast<TextView*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    view->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
  }
  auto* view = reinterpret_cast<TextView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE or after the destructor has cut the link have no view.
  // Their payloads still have to be freed, and a download is delivered without a host.
  if (!view) {
    if (msg == WM_LOAD_DONE) delete reinterpret_cast<LoadDone*>(lp);
    if (msg == WM_NAVIGATE) delete reinterpret_cast<std::wstring*>(lp);
    if (msg == WM_TEXT_DOWNLOAD) TextDownload::Deliver(lp, nullptr);
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return view->HandleMessage(msg, wp, lp);
}

LRESULT TextView::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NAVIGATE: {
      std::unique_ptr<std::wstring> url(reinterpret_cast<std::wstring*>(lp));
      Navigate(*url, false);
      return 0;
    }
    case WM_LOAD_DONE: {
      // Owns the result until LoadFinished returns, so its references stay valid even while the
      // credentials prompt is open. A stale result is freed here too.
      std::unique_ptr<LoadDone> done(reinterpret_cast<LoadDone*>(lp));
      if (static_cast<unsigned>(wp) == loadGeneration_) LoadFinished(done->url, done->options, done->result);
      return 0;
    }
    case WM_TEXT_DOWNLOAD:
      TextDownload::Deliver(lp, host_);
      return 0;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Marks the window as painted; without this pair Windows would keep sending WM_PAINT.
      BeginPaint(hwnd_, &ps);
      EndPaint(hwnd_, &ps);
      // A hidden view keeps its report pending until a paint finds it visible.
      if (paintPending_ && IsWindowVisible(hwnd_)) {
        // The page's text is in child controls: they paint now, then it is on screen.
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Cleared before the call, so a paint that happens during it doesn't report the page
        // twice.
        paintPending_ = false;
        host_->PagePainted(unpaintedUrl_);
      }
      return 0;
    }
    case WM_COMMAND: {
      int id = LOWORD(wp);
      // The title and text controls have ids below 1000 and are ignored; id 1002 is the link at
      // index 2.
      if (HIWORD(wp) == STN_CLICKED && id >= kTextViewFirstLinkId)
        LinkClicked(static_cast<size_t>(id - kTextViewFirstLinkId));
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      int id = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
      SetTextColor(dc, id >= kTextViewFirstLinkId ? RGB(0, 0, 238) : RGB(0, 0, 0));
      SetBkColor(dc, RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_SETCURSOR: {
      HWND over = reinterpret_cast<HWND>(wp);
      // A child passes this message to its parent first. Returning TRUE stops it there, so the
      // hand isn't replaced by the arrow.
      if (over != hwnd_ && GetDlgCtrlID(over) >= kTextViewFirstLinkId) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      // No key does anything in the text view itself; the runtime's embedder may take it.
      if (host_->KeyBeforePage(CurrentMessage(hwnd_, msg, wp, lp))) return 0;
      break;
    case WM_MOUSEACTIVATE:
      // Also reached by clicks on the children, so the keys come to the view. MA_ACTIVATE lets the
      // click itself go on to a link.
      SetFocus(hwnd_);
      return MA_ACTIVATE;
    case WM_SETFOCUS:
      // The browser area passes the focus on by posting this message; make
      // it real so the keys come here.
      if (GetFocus() != hwnd_) SetFocus(hwnd_);
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace standin
