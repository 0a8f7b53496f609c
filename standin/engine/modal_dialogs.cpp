#include "engine/modal_dialogs.h"

#include <algorithm>
#include <vector>

namespace standin {

// Only the UI thread touches these.
static std::vector<HWND> g_dialogs;
static int g_modalDepth = 0;

void ModalDialogOpened(HWND dialog) { g_dialogs.push_back(dialog); }

void ModalDialogClosed(HWND dialog) {
  g_dialogs.erase(std::remove(g_dialogs.begin(), g_dialogs.end(), dialog), g_dialogs.end());
}

bool ModalDialogsOpen() { return g_modalDepth > 0; }

namespace {
// A dialog window of this thread that its own code shows before the dialog we
// know of exists (the print dialog's "no printer installed" box).
BOOL CALLBACK CancelThreadDialog(HWND window, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window))
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}
}  // namespace

void CancelModalDialogs() {
  for (HWND dialog : g_dialogs) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EnumThreadWindows(GetCurrentThreadId(), CancelThreadDialog, 0);
}

ModalScope::ModalScope() { ++g_modalDepth; }
ModalScope::~ModalScope() { --g_modalDepth; }

}  // namespace standin
