#include "engine/print_dialog.h"

#include <commdlg.h>

#include "engine/modal_dialogs.h"
#include "runtime/trace.h"

namespace standin {
namespace {

// Non-zero from WM_INITDIALOG lets the dialog put the keyboard focus on its
// first control, as the dialog without a hook does; zero would leave the
// dialog with no focus, so that the first keys pressed in it are lost.
UINT_PTR CALLBACK PrintHook(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    ModalDialogOpened(dialog);
    return TRUE;
  }
  if (msg == WM_DESTROY) ModalDialogClosed(dialog);
  return 0;
}

}  // namespace

HDC AskForPrinter(HWND page) {
  // Only the UI thread asks. The dialog's loop runs that thread's tasks, so a
  // print request can arrive while it is open: it opens no second dialog.
  static bool asking = false;
  if (asking) {
    Trace("print_busy");
    return nullptr;
  }
  asking = true;
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = page ? GetAncestor(page, GA_ROOT) : nullptr;
  pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE |
             PD_ENABLEPRINTHOOK;
  pd.lpfnPrintHook = PrintHook;
  pd.nCopies = 1;
  BOOL confirmed;
  {
    ModalScope modal;
    confirmed = PrintDlgW(&pd);
  }
  asking = false;
  Trace("print_dialog", "confirmed=" + std::string(confirmed ? "1" : "0") +
                            " error=" + Hex(confirmed ? 0 : CommDlgExtendedError()));
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  if (!confirmed && pd.hDC) {
    DeleteDC(pd.hDC);
    return nullptr;
  }
  return pd.hDC;
}

}  // namespace standin
