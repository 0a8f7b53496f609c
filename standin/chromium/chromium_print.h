// Printing a page: the Windows print dialog, then the page captured at the
// printer's resolution and printed sheet by sheet through GDI.
#pragma once

#include <windows.h>

#include <string>

namespace standin::chromium {

class DevToolsClient;

// Shows the print dialog owned by window's top-level window; prints nothing
// when the user cancels. The job is named documentName (the page's title).
// Runs on the UI thread until the job is spooled.
void PrintPageWithDialog(HWND window, DevToolsClient& client, const std::string& sessionId,
                         const std::wstring& documentName);

}  // namespace standin::chromium
