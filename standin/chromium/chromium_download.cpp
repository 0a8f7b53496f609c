// Downloads of the Chromium engine. Chromium saves each one under its guid in
// a private folder and reports it (Browser.downloadWillBegin, then
// Browser.downloadProgress until completed or canceled); the page's host
// decides where the file goes and may cancel it (Browser.cancelDownload).
// DevTools reports a transfer that broke as canceled: one we did not cancel
// broke.
#include "chromium/chromium_engine.h"
#include "chromium/chromium_page.h"
#include "chromium/chromium_process.h"
#include "chromium/devtools_client.h"
#include "chromium/text.h"

namespace standin::chromium {

class ChromiumDownload : public DownloadTransfer {
 public:
  ChromiumDownload(ChromiumEngine* engine, std::string guid, PageHost* host, std::wstring file)
      : engine_(engine), guid_(std::move(guid)), host_(host), file_(std::move(file)) {}
  void Cancel() override {
    if (cancelled_) return;
    cancelled_ = true;
    engine_->Client().Send("Browser.cancelDownload", {{"guid", guid_}});
  }
  bool Cancelled() const { return cancelled_; }
  PageHost* Host() const { return host_; }
  const std::wstring& File() const { return file_; }

 private:
  ChromiumEngine* engine_;
  std::string guid_;
  PageHost* host_;  // valid until cancelled: a browser that goes cancels its downloads first
  std::wstring file_;
  bool cancelled_ = false;
};

void ChromiumEngine::AllowDownloads() {
  client_->Send("Browser.setDownloadBehavior", {{"behavior", "allowAndName"},
                                                {"downloadPath", process_->DownloadFolderForChromium()},
                                                {"eventsEnabled", true}});
}

void ChromiumEngine::OnDownloadWillBegin(const Json& params) {
  const std::string guid = params.value("guid", "");
  // A page's main frame has its target's id.
  ChromiumPage* page = PageByTarget(params.value("frameId", ""));
  PageHost* host = page ? page->Host() : nullptr;
  if (!host) {
    client_->Send("Browser.cancelDownload", {{"guid", guid}});
    return;
  }
  auto download =
      std::make_shared<ChromiumDownload>(this, guid, host, process_->DownloadFolder() + L"\\" + Wide(guid));
  downloads_[guid] = download;
  host->DownloadBegins(download, Wide(params.value("url", "")), Wide(params.value("suggestedFilename", "")), -1);
}

void ChromiumEngine::OnDownloadProgress(const Json& params) {
  auto it = downloads_.find(params.value("guid", ""));
  if (it == downloads_.end()) return;
  std::shared_ptr<ChromiumDownload> download = it->second;
  const std::string state = params.value("state", "");
  const auto total = static_cast<int64_t>(params.value("totalBytes", -1.0));
  const auto received = static_cast<int64_t>(params.value("receivedBytes", 0.0));
  if (state != "inProgress") downloads_.erase(it);
  if (download->Cancelled()) {
    if (state == "completed") DeleteFileW(download->File().c_str());
    return;
  }
  if (state == "inProgress") {
    download->Host()->DownloadProgress(download.get(), received, total > 0 ? total : -1);
  } else if (state == "completed") {
    download->Host()->DownloadEnded(download.get(), true, download->File());
  } else {
    DeleteFileW(download->File().c_str());
    download->Host()->DownloadEnded(download.get(), false, L"");
  }
}

}  // namespace standin::chromium
