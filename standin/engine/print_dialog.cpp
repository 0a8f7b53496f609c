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
