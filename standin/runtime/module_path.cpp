#include "runtime/module_path.h"

namespace standin {

// GetModuleFileNameW cuts the path to the buffer without failing: grow the
// buffer until the path fits (paths may be far longer than MAX_PATH).
std::wstring ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return L"";
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768 * 2) return L"";
    path.resize(path.size() * 2);
  }
}

std::wstring LaunchablePath(const std::wstring& path) {
  if (path.size() < MAX_PATH) return path;
  std::wstring longForm = L"\\\\?\\" + path;
  DWORD n = GetShortPathNameW(longForm.c_str(), nullptr, 0);
  if (n == 0) return path;
  std::wstring shortForm(n, L'\0');
  n = GetShortPathNameW(longForm.c_str(), shortForm.data(), n);
  shortForm.resize(n);
  if (shortForm.rfind(L"\\\\?\\", 0) == 0) shortForm.erase(0, 4);
  return shortForm.size() < path.size() ? shortForm : path;
}

}  // namespace standin
