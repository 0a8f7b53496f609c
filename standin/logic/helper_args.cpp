/*
 * Carries a renderer helper's start data across the process boundary: one function writes it as
 * switches, another reads the same switches back from the new process's arguments. The spellings
 * in the two must match. A number that is missing, malformed or not positive reads as 0, so 0
 * means that no usable value was given.
 */
#include "logic/helper_args.h"

#include <cwctype>

namespace standin {

static bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
  return true;
}

int ParseIntOr(const std::wstring& text, int fallback) {
  if (text.empty()) return fallback;
  size_t i = 0;
  bool negative = false;
  if (text[0] == L'-' || text[0] == L'+') {
    negative = text[0] == L'-';
    i = 1;
  }
  if (i == text.size()) return fallback;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return fallback;
    value = value * 10 + (text[i] - L'0');
    // Checked after each digit, so value cannot overflow however long the text is: 2147483647
    // passes, 2147483648 gives the fallback.
    if (value > 0x7FFFFFFFLL) return fallback;
  }
  return static_cast<int>(negative ? -value : value);
}

HelperArgs ParseHelperArgs(const std::vector<std::wstring>& argv) {
  // Each prefix includes its '=', so "--standin-parent=" does not match
  // "--standin-parent-handle=5" and the tests below may stand in any order.
  static const std::wstring kType = L"--type=", kParent = L"--standin-parent=",
                            kHandle = L"--standin-parent-handle=", kBrowser = L"--standin-browser=";
  HelperArgs result;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::wstring& arg = argv[i];
    if (StartsWithNoCase(arg, kType)) {
      result.isHelper = true;
      result.type = arg.substr(kType.size());
    } else if (StartsWithNoCase(arg, kParent)) {
      int pid = ParseIntOr(arg.substr(kParent.size()), 0);
      // A repeated switch overwrites the earlier value, even with 0 when the later one is
      // malformed.
      result.parentPid = pid > 0 ? static_cast<unsigned long>(pid) : 0;
    } else if (StartsWithNoCase(arg, kHandle)) {
      int handle = ParseIntOr(arg.substr(kHandle.size()), 0);
      result.parentHandle = handle > 0 ? static_cast<unsigned long long>(handle) : 0;
    } else if (StartsWithNoCase(arg, kBrowser)) {
      int id = ParseIntOr(arg.substr(kBrowser.size()), 0);
      result.browserId = id > 0 ? id : 0;
    }
  }
  return result;
}

std::wstring RendererCommandLine(const std::wstring& exePath, unsigned long parentPid,
                                 int browserId, unsigned long long parentHandle) {
  // The quotes keep a path with blanks together as argv[0].
  return L"\"" + exePath + L"\" --type=renderer --standin-parent=" + std::to_wstring(parentPid) +
         L" --standin-parent-handle=" + std::to_wstring(parentHandle) +
         L" --standin-browser=" + std::to_wstring(browserId);
}

// Both processes must pass the same two numbers to reach the same event. The "Local\" prefix
// places the name in the Windows session's namespace.
std::wstring RendererCloseEventName(unsigned long parentPid, int browserId) {
  return L"Local\\standin-renderer-" + std::to_wstring(parentPid) + L"-" +
         std::to_wstring(browserId);
}

}  // namespace standin
