// Printing the text view's page: the Windows print dialog, then the page's
// text on the chosen printer with GDI.
#pragma once

#include <windows.h>

#include <string>

#include "logic/html_text.h"

namespace standin {

// Modal on the UI thread. Returns whether anything was printed.
bool PrintPage(HWND owner, const std::wstring& url, const PageContent& page);

}  // namespace standin
