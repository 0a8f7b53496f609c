// Modal dialogs that a page engine shows on the runtime's UI thread (the print
// dialog, the credentials prompt). While one is open, the UI thread runs the
// dialog's own message loop, so a close or shutdown request arriving then must
// not tear down the view under it: it cancels the dialogs and comes back later.
#pragma once

#include <windows.h>

namespace standin {

// Call when the dialog window exists (e.g. from its WM_INITDIALOG) and when it
// is gone.
void ModalDialogOpened(HWND dialog);
void ModalDialogClosed(HWND dialog);
// Whether a modal dialog is open; CancelModalDialogs also asks each to cancel
// (IDCANCEL), as the user would, and so every message box that this thread
// shows meanwhile (call it on the UI thread).
bool ModalDialogsOpen();
void CancelModalDialogs();

// RAII marker for the span of a modal call (the dialog window is registered
// separately once known).
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace standin
