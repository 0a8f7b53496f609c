#include "binding/logic/runtime_switches.h"

namespace binding {

std::vector<std::wstring> SwitchesForProcess(const std::wstring& processType) {
  if (!processType.empty()) return {};
  return {
      // Software drawing only.
      L"disable-gpu",
      L"disable-gpu-compositing",
      // The profile stays in memory: no shader cache on disk either.
      L"disable-gpu-shader-disk-cache",
      // No sign-in prompt, and no "restore pages" bubble after a killed start:
      // the program keeps no session to restore.
      L"disable-chrome-login-prompt",
      L"hide-crash-restore-bubble",
  };
}

}  // namespace binding
