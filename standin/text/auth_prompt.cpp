/*
 * Asks for a user name and password in a modal dialog built from a resource template.
 * AskCredentials keeps a Prompt on its stack and passes its address to PromptProc, which shows the
 * message and stores the answers on OK. The caller's strings are written only after OK, so a
 * cancelled or failed dialog leaves them as they were.
 */
#include "text/auth_prompt.h"

#include "engine/modal_dialogs.h"
#include "text/auth_prompt_ids.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace standin {
namespace {

struct Prompt {
  std::wstring message, user, password;
};

std::wstring ItemText(HWND dialog, int id) {
  wchar_t buffer[512] = {};
  GetDlgItemTextW(dialog, id, buffer, 512);
  return buffer;
}

INT_PTR CALLBACK PromptProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG has stored lp, so that case reads the Prompt from lp itself.
  auto* prompt = reinterpret_cast<Prompt*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lp);
      SetDlgItemTextW(dialog, IDC_AUTH_MESSAGE, reinterpret_cast<Prompt*>(lp)->message.c_str());
      ModalDialogOpened(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        prompt->user = ItemText(dialog, IDC_AUTH_USER);
        prompt->password = ItemText(dialog, IDC_AUTH_PASSWORD);
      }
      // Esc and the close box arrive as IDCANCEL too. The id becomes DialogBoxParamW's result.
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        ModalDialogClosed(dialog);
        EndDialog(dialog, LOWORD(wp));
      }
      return TRUE;
  }
  return FALSE;
}

}  // namespace

bool AskCredentials(HWND owner, const std::wstring& host, const std::wstring& realm,
                    std::wstring& user, std::wstring& password) {
  Prompt prompt;
  prompt.message = L"O servidor " + host + L" pede um nome de usu\u00e1rio e uma senha.";
  if (!realm.empty()) prompt.message += L" (" + realm + L")";
  ModalScope modal;
  INT_PTR r = DialogBoxParamW(reinterpret_cast<HINSTANCE>(&__ImageBase), MAKEINTRESOURCEW(IDD_STANDIN_AUTH),
                              owner, PromptProc, reinterpret_cast<LPARAM>(&prompt));
  if (r != IDOK) return false;
  user = prompt.user;
  password = prompt.password;
  return true;
}

}  // namespace standin
