// The Windows print dialog as both page engines show it: owned by the page's
// top-level window, modal on the runtime's UI thread, its outcome traced.
#pragma once

#include <windows.h>

namespace standin {

// The chosen printer's device context when the user confirms (the caller
// deletes it), null when they cancel or there is no printer.
HDC AskForPrinter(HWND page);

}  // namespace standin
