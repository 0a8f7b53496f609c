/*
 * Shows the system's save dialog and returns the chosen path. The given path is split into a
 * starting folder and a proposed name, and the hook reports the dialog's opening and closing to
 * the modal dialog bookkeeping, so that a shutdown can cancel it. The call blocks until the dialog
 * closes.
 */
#include "runtime/save_as_dialog.h"

#include <commdlg.h>

#include <vector>

#include "engine/modal_dialogs.h"
#include "runtime/trace.h"

namespace standin {
namespace {

// The hook's dialog is a child of the explorer-style dialog: the latter is
// the one a close cancels.
UINT_PTR CALLBACK SaveHook(HWND child, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) ModalDialogOpened(GetParent(child));
  if (msg == WM_DESTROY) ModalDialogClosed(GetParent(child));
  return 0;
}

}  // namespace

std::wstring AskSavePath(HWND browserWindow, const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash);
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  std::vector<wchar_t> file(32768, L'\0');
  // One buffer carries the proposed name in and the full path out; copying at most 32767
  // characters keeps its last one as the terminator.
  name.copy(file.data(), std::min(name.size(), file.size() - 1));
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = browserWindow ? GetAncestor(browserWindow, GA_ROOT) : nullptr;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  // OFN_NOCHANGEDIR keeps the user's browsing from changing the process's current folder.
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
              OFN_HIDEREADONLY;
  ofn.lpfnHook = SaveHook;
  BOOL chosen;
  {
    ModalScope modal;
    chosen = GetSaveFileNameW(&ofn);
  }
  // A cancel and a failure both return false; the error code tells them apart, as it is 0 after a
  // cancel.
  Trace("save_dialog", std::string("chosen=") + (chosen ? "1" : "0") +
                           " error=" + Hex(chosen ? 0 : CommDlgExtendedError()) +
                           " path=" + (chosen ? Utf8(file.data()) : std::string()));
  return chosen ? std::wstring(file.data()) : std::wstring();
}

}  // namespace standin
