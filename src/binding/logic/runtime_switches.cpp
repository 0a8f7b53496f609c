#include "binding/logic/runtime_switches.h"

namespace binding {

std::vector<std::wstring> AddedSwitches(const SwitchSettings& s) {
  std::vector<std::wstring> added;
  if (!s.enableGpu) {
    added.push_back(L"disable-gpu");
    added.push_back(L"disable-gpu-compositing");
  }
  if (!s.cacheFolderGiven) added.push_back(L"disable-gpu-shader-disk-cache");
  if (s.disableChromeLoginPrompt) added.push_back(L"disable-chrome-login-prompt");
  if (s.hideCrashRestoreBubble) added.push_back(L"hide-crash-restore-bubble");
  if (s.kioskPrinting) added.push_back(L"kiosk-printing");
  return added;
}

std::vector<std::wstring> SwitchesForProcess(const std::wstring& processType, const SwitchSettings& settings) {
  if (!processType.empty()) return {};
  return AddedSwitches(settings);
}

}  // namespace binding
