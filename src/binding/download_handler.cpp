// The client's download handler: every download is offered to the user in the
// runtime's "Save As" dialog, in the Downloads folder under the name the
// server suggested (reduced to a plain file name); its progress goes to the
// main thread by a message to the browser area. Every callback releases the
// objects it is handed and lets no error cross into the runtime.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "binding/chromium_client.h"
#include "binding/downloads.h"
#include "binding/error_report.h"
#include "binding/logic/download_name.h"
#include "binding/thread_check.h"

namespace binding {
namespace {

struct HandlerState {
  std::shared_ptr<ChromiumClient> client;
};

// Where a download is offered: the user's Downloads folder (the known folder,
// wherever it was moved; made again when it was removed), else the Documents
// folder; empty when neither can be had.
std::wstring OfferedFolder() {
  for (const KNOWNFOLDERID* id : {&FOLDERID_Downloads, &FOLDERID_Documents}) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(*id, KF_FLAG_CREATE, nullptr, &path)) && path) folder = path;
    CoTaskMemFree(path);
    if (!folder.empty()) return folder;
  }
  return L"";
}

int CEF_CALLBACK OnBeforeDownload(cef_download_handler_t*, cef_browser_t* browser, cef_download_item_t* item,
                                  const cef_string_t* suggestedName, cef_before_download_callback_t* callback) {
  CefRef<cef_browser_t> heldBrowser = CefRef<cef_browser_t>::Adopt(browser);
  CefRef<cef_download_item_t> heldItem = CefRef<cef_download_item_t>::Adopt(item);
  CefRef<cef_before_download_callback_t> heldCallback = CefRef<cef_before_download_callback_t>::Adopt(callback);
  return Guarded(L"TChromium.OnBeforeDownload", 0, [&] {
    if (!OnUiThread(L"TChromium.OnBeforeDownload")) return 0;
    const std::wstring name = SafeDownloadName(FromCefString(suggestedName));
    const std::wstring folder = OfferedFolder();
    DownloadList::Instance().Began(item->get_id(item), name);
    // Without either folder the runtime's own (a temporary one) is offered.
    CefText path(folder.empty() ? std::wstring() : folder + L"\\" + name);
    callback->cont(callback, path.get(), 1);
    return 1;
  });
}

void CEF_CALLBACK OnDownloadUpdated(cef_download_handler_t* self, cef_browser_t* browser, cef_download_item_t* item,
                                    cef_download_item_callback_t* callback) {
  CefRef<cef_browser_t> heldBrowser = CefRef<cef_browser_t>::Adopt(browser);
  CefRef<cef_download_item_t> heldItem = CefRef<cef_download_item_t>::Adopt(item);
  CefRef<cef_download_item_callback_t> heldCallback = CefRef<cef_download_item_callback_t>::Adopt(callback);
  Guarded(L"TChromium.OnDownloadUpdated", [&] {
    OnUiThread(L"TChromium.OnDownloadUpdated");  // kept all the same: the download must be cancellable
    DownloadList::Instance().Updated(item, std::move(heldCallback));
    // COM and boxes belong to the main thread: the area's thread shows it.
    if (HWND area = StateOf<HandlerState>(self).client->Area()) PostMessageW(area, WM_CEF_DOWNLOAD_CHANGED, 0, 0);
  });
}

}  // namespace

cef_download_handler_t* NewDownloadHandler(const std::shared_ptr<ChromiumClient>& client) {
  return NewCefObject<cef_download_handler_t>(std::make_unique<HandlerState>(HandlerState{client}),
                                              [](cef_download_handler_t* h) {
                                                // can_download stays NULL: every download is offered.
                                                h->on_before_download = &OnBeforeDownload;
                                                h->on_download_updated = &OnDownloadUpdated;
                                              });
}

}  // namespace binding
