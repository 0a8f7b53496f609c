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

void CancelModalDialogs() {
  for (HWND dialog : g_dialogs) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

ModalScope::ModalScope() { ++g_modalDepth; }
ModalScope::~ModalScope() { --g_modalDepth; }

}  // namespace standin
