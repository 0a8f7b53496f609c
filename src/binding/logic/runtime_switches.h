// The switches the runtime layer adds to the runtime's command line.
#pragma once

#include <string>
#include <vector>

namespace binding {

// The settings of the runtime object that turn into switches.
struct SwitchSettings {
  bool enableGpu = false;
  bool cacheFolderGiven = false;
  bool disableChromeLoginPrompt = true;
  bool hideCrashRestoreBubble = true;
  bool kioskPrinting = false;
};

// The switch names added for these settings, as the runtime's command line
// takes them (lower case, without "--", no value), in a fixed order.
std::vector<std::wstring> AddedSwitches(const SwitchSettings& settings);

// The switches to add to a process's command line: the browser process (no
// process type) gets the added switches, a helper process none (its command
// line is the runtime's own).
std::vector<std::wstring> SwitchesForProcess(const std::wstring& processType, const SwitchSettings& settings);

}  // namespace binding
