// Downloads, as the runtime (Alloy style) handles them: the embedder's download
// handler decides where each goes; without one, or when on_before_download
// answers 0, the download is cancelled. Progress is reported through
// on_download_updated until it completes (the file moved to the chosen path),
// is cancelled, or is interrupted (the partial file removed). UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/page_engine.h"

namespace standin::downloads {

void Begin(int browserId, std::shared_ptr<DownloadTransfer> transfer, const std::wstring& url,
           const std::wstring& suggestedName, int64_t totalBytes);
void Progress(DownloadTransfer* transfer, int64_t receivedBytes, int64_t totalBytes);
void Ended(DownloadTransfer* transfer, bool complete, const std::wstring& tempFile);
// The browser goes: its downloads go on to their end, no longer reported
// (a kept item callback still cancels one).
void BrowserGone(int browserId);
// cef_shutdown: every download still under way is cancelled, unreported.
void EndAll();

}  // namespace standin::downloads
