/*
 * Picks the root folder and lets one process at a time hold it. A hash of the folder's path names
 * both a mutex, whose existence marks the folder as taken, and the title of a message-only window
 * in the holder. A later process that finds the mutex sends its command line and current folder to
 * that window, and ListenerProc passes them to the relaunch callback. Take must come before
 * Listen, which uses the key it stored.
 */
#include "runtime/root_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>

#include "runtime/cef_strings.h"
#include "runtime/trace.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace standin::root_folder {
namespace {

constexpr wchar_t kListenerClass[] = L"StandinCefProcessSingleton";
HANDLE g_mutex = nullptr;
std::wstring g_key;
HWND g_listener = nullptr;
std::function<void(const std::wstring&, const std::wstring&)> g_relaunch;

bool IsAbsolute(const std::wstring& path) {
  // Accepts C:\data, C:/data and \\server\share; C:data and \data depend on the current drive or
  // folder and are refused.
  return (path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
         path.rfind(L"\\\\", 0) == 0;
}

// The same folder however it was written: full path, lower case, no trailing separator.
std::wstring Key(const std::wstring& root) {
  wchar_t full[MAX_PATH * 2];
  DWORD n = GetFullPathNameW(root.c_str(), MAX_PATH * 2, full, nullptr);
  // On success n is the length without the terminator; when the buffer is too small it is the size
  // needed, and the path is then used as written.
  std::wstring path = n && n < MAX_PATH * 2 ? full : root;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
  unsigned long long hash = 1469598103934665603ull;  // FNV-1a
  for (wchar_t c : path) hash = (hash ^ c) * 1099511628211ull;
  wchar_t text[17];
  // Two halves of 8 hex digits and the terminator fill the 17 characters. The hash also keeps
  // backslashes out of the mutex name, where they are not allowed after the Local prefix.
  wsprintfW(text, L"%08lx%08lx", static_cast<unsigned long>(hash >> 32), static_cast<unsigned long>(hash));
  return text;
}

void WriteLocalState(const std::wstring& root) {
  SHCreateDirectoryExW(nullptr, root.c_str(), nullptr);
  HANDLE file = CreateFileW((root + L"\\Local State").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const char state[] = "{\"standin\":true}";
  DWORD written = 0;
  WriteFile(file, state, sizeof state - 1, &written, nullptr);
  CloseHandle(file);
}

// Tells the process holding the folder that this one started: our command
// line and current folder, NUL-separated.
void TellHolder(const std::wstring& key) {
  HWND holder = FindWindowExW(HWND_MESSAGE, nullptr, kListenerClass, key.c_str());
  if (!holder) return;
  wchar_t cwd[MAX_PATH];
  DWORD n = GetCurrentDirectoryW(MAX_PATH, cwd);
  // A failed call (0) or a folder too long for the buffer (n is then the size needed) sends an
  // empty folder.
  std::wstring message = std::wstring(GetCommandLineW()) + L'\0' + std::wstring(cwd, n < MAX_PATH ? n : 0);
  COPYDATASTRUCT data{1, static_cast<DWORD>(message.size() * sizeof(wchar_t)), message.data()};
  DWORD_PTR ignored = 0;
  // The send is synchronous, so message outlives its use; a holder that does not answer delays
  // this process by about ten seconds at most.
  SendMessageTimeoutW(holder, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000, &ignored);
}

LRESULT CALLBACK ListenerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    std::wstring message(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
    size_t split = message.find(L'\0');
    std::wstring commandLine = message.substr(0, split);
    std::wstring cwd = split == std::wstring::npos ? L"" : message.substr(split + 1);
    if (g_relaunch) g_relaunch(commandLine, cwd);
    return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

std::wstring FromSettings(const cef_settings_t& settings, std::string* refusal) {
  std::wstring root = TextOf(&settings.root_cache_path);
  std::wstring cache = TextOf(&settings.cache_path);
  // Both paths are checked before either is chosen, so a relative cache_path is refused even
  // beside a good root_cache_path.
  if (!root.empty() && !IsAbsolute(root)) {
    *refusal = "root_cache_path_not_absolute";
    return L"";
  }
  if (!cache.empty() && !IsAbsolute(cache)) {
    *refusal = "cache_path_not_absolute";
    return L"";
  }
  if (!root.empty()) return root;
  if (!cache.empty()) return cache;
  wchar_t local[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local))) {
    *refusal = "no_local_app_data";
    return L"";
  }
  return std::wstring(local) + L"\\CEF\\User Data";
}

bool Take(const std::wstring& root) {
  g_key = Key(root);
  g_mutex = CreateMutexW(nullptr, FALSE, (L"Local\\StandinCefRoot-" + g_key).c_str());
  // Nobody waits on the mutex or owns it: its name exists while a handle is open, and the system
  // closes the handles of a process that dies.
  if (g_mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    // Kept open, this handle would hold the name, and so the folder, after the first process has
    // ended.
    CloseHandle(g_mutex);
    g_mutex = nullptr;
    TellHolder(g_key);
    return false;
  }
  WriteLocalState(root);
  return true;
}

void Listen(std::function<void(const std::wstring&, const std::wstring&)> relaunch) {
  // Set before the window exists, so the first message already finds its callback.
  g_relaunch = std::move(relaunch);
  WNDCLASSW wc{};
  wc.lpfnWndProc = ListenerProc;
  wc.hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
  wc.lpszClassName = kListenerClass;
  RegisterClassW(&wc);
  g_listener = CreateWindowExW(0, kListenerClass, g_key.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
}

void StopListening() {
  // The window goes before the mutex, so the next holder's window is not up beside this one with
  // the same title.
  if (g_listener) DestroyWindow(g_listener);
  g_listener = nullptr;
  g_relaunch = nullptr;
  if (g_mutex) CloseHandle(g_mutex);  // the folder is free for the next process
  g_mutex = nullptr;
}

}  // namespace standin::root_folder
