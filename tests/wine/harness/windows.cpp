// Finding the program's windows and reading its message boxes from outside.
#include "harness/harness.h"

namespace harness {
namespace {

struct Search {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == search->pid) search->found.push_back(hwnd);
  return TRUE;
}

}  // namespace

// Hidden windows are included; callers that need a visible one check that themselves.
std::vector<HWND> TopLevelWindows(DWORD pid) {
  Search search{pid, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Direct children only; FindDescendant goes deeper by calling this at each level.
std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

std::wstring ClassName(HWND hwnd) {
  wchar_t name[256] = L"";
  GetClassNameW(hwnd, name, 256);
  return name;
}

// Not SMTO_ABORTIFHUNG: the system calls a thread hung when it has taken no
// message for 5 s, which a slow start (32-bit Wine under emulation) reaches
// before the message loop runs, while the window is already there.
std::wstring WindowText(HWND hwnd) {
  // The text is asked for by message because GetWindowTextW does not fetch the text of a control
  // in another process.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, Scaled(15000), &length))
    return L"";
  // WM_GETTEXT's size includes the terminating null and its result does not: "Voltar" gives length
  // 6, a buffer of 7 and 6 copied. The resize below drops the null and whatever was not filled.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_NORMAL, Scaled(15000), &copied);
  text.resize(copied);
  return text;
}

// An empty className accepts the first window of the process, whatever its class.
HWND FindTopLevel(DWORD pid, const std::wstring& className) {
  for (HWND hwnd : TopLevelWindows(pid))
    if (className.empty() || ClassName(hwnd) == className) return hwnd;
  return nullptr;
}

HWND WaitForTopLevel(DWORD pid, const std::wstring& className, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTopLevel(pid, className)) != nullptr; }, timeoutMs);
  return found;
}

// Depth first: a match nested inside an earlier child is returned before a later direct child of
// the same class. The parent itself is not tested.
HWND FindDescendant(HWND parent, const std::wstring& className) {
  for (HWND child : ChildWindows(parent)) {
    if (ClassName(child) == className) return child;
    if (HWND deeper = FindDescendant(child, className)) return deeper;
  }
  return nullptr;
}

RECT ClientRectOf(HWND hwnd) {
  RECT rect{};
  GetClientRect(hwnd, &rect);
  return rect;
}

RECT RectInParent(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  // The RECT is passed as two points, its corners: a window at 110,220 on screen in a parent whose
  // client area starts at 100,200 gets left 10, top 20.
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::optional<MessageBoxInfo> WaitForMessageBox(DWORD pid, DWORD timeoutMs) {
  // #32770 is the class of all standard dialogs, so another dialog of the process would be taken
  // for the box too.
  HWND box = WaitForTopLevel(pid, L"#32770", timeoutMs);
  if (!box) return std::nullopt;
  // The box exists before its controls are filled in: wait for its text.
  WaitUntil([&] { return GetDlgItem(box, 0xFFFF) != nullptr; }, 5000);
  MessageBoxInfo info;
  info.hwnd = box;
  info.title = WindowText(box);
  // Looked up again because the wait above may have run out; the text then stays empty and the box
  // is still reported.
  if (HWND text = GetDlgItem(box, 0xFFFF)) info.text = WindowText(text);
  info.style = GetWindowLongW(box, GWL_STYLE);
  info.exStyle = GetWindowLongW(box, GWL_EXSTYLE);
  info.owner = GetWindow(box, GW_OWNER);
  for (HWND child : ChildWindows(box)) {
    std::wstring cls = ClassName(child);
    if (cls == L"Button") info.buttons.push_back(WindowText(child));
    if (cls == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      info.hasErrorIcon = info.hasErrorIcon || ShownSystemIcon(child) == IDI_ERROR;
  }
  return info;
}

// Posted, not sent, so the caller does not block on the box's thread. The box may still be open on
// return, and callers wait for what follows.
void PressOk(HWND box) {
  if (HWND ok = GetDlgItem(box, IDOK)) {
    PostMessageW(ok, BM_CLICK, 0, 0);
  } else {
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
}

}  // namespace harness
