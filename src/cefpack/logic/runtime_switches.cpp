/*
 * Turns settings into switches and merges them into the user's arguments. Both sides are compared
 * by SwitchName, which strips prefix and value, so a user's switch is recognised however it was
 * written.
 */
#include "cefpack/logic/runtime_switches.h"

#include <algorithm>

#include "cefpack/logic/text_compare.h"

namespace cefpack {
namespace {

// The runtime on Windows accepts these switch prefixes; after a lone "--" no
// argument is a switch.
size_t SwitchPrefixLength(const std::wstring& arg) {
  // Tested before the single dash, otherwise "--x" would yield the name "-x".
  if (arg.rfind(L"--", 0) == 0) return 2;
  if (!arg.empty() && (arg[0] == L'-' || arg[0] == L'/')) return 1;
  return 0;
}

bool NamedLikeAny(const std::wstring& name, const std::vector<std::wstring>& added) {
  return std::any_of(added.begin(), added.end(), [&](const std::wstring& sw) {
    // A plain argument has an empty name, so an added entry without a name would match it and have
    // it dropped.
    return EqualsNoCase(name, SwitchName(sw));
  });
}

}  // namespace

std::vector<std::wstring> AddedSwitches(const SwitchSettings& s) {
  std::vector<std::wstring> added;
  if (!s.enableGpu) {
    added.push_back(L"--disable-gpu");
    added.push_back(L"--disable-gpu-compositing");
  }
  if (!s.cacheFolderGiven) added.push_back(L"--disable-gpu-shader-disk-cache");
  if (s.disableChromeLoginPrompt) added.push_back(L"--disable-chrome-login-prompt");
  if (s.hideCrashRestoreBubble) added.push_back(L"--hide-crash-restore-bubble");
  if (s.kioskPrinting) added.push_back(L"--kiosk-printing");
  return added;
}

std::wstring SwitchName(const std::wstring& arg) {
  const size_t prefix = SwitchPrefixLength(arg);
  if (prefix == 0 || arg.size() == prefix) return L"";
  // Without "=", find returns npos and the huge length takes the rest. For "--Name=v" it is 6 - 2
  // = 4, giving "Name".
  const std::wstring name = arg.substr(prefix, arg.find(L'=') - prefix);
  std::wstring lower;
  for (wchar_t c : name) lower += (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c;
  return lower;
}

std::vector<std::wstring> MergeSwitches(const std::vector<std::wstring>& args,
                                        const std::vector<std::wstring>& added) {
  std::vector<std::wstring> merged;
  size_t switchesEnd = std::wstring::npos;  // index in merged of a lone "--"
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    // Index 0 is the program itself and is kept even if it looks like a switch.
    const bool isSwitchPosition = i > 0 && switchesEnd == std::wstring::npos;
    if (isSwitchPosition && arg == L"--") switchesEnd = merged.size();
    else if (isSwitchPosition && NamedLikeAny(SwitchName(arg), added)) continue;
    merged.push_back(arg);
  }
  // The added switches go before a lone "--", where the runtime still reads switches.
  const auto at = switchesEnd == std::wstring::npos ? merged.end() : merged.begin() + switchesEnd;
  // With --disable-gpu added, {app, --disable-gpu=1, --, x} becomes {app, --disable-gpu, --, x}:
  // the old switch is skipped, "--" lands at index 1 and the insertion goes there.
  merged.insert(at, added.begin(), added.end());
  return merged;
}

}  // namespace cefpack
