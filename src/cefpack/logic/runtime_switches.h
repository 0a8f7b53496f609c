// The command line that the browser process hands to the runtime: the user's
// arguments with the switches the runtime layer adds.
#pragma once

#include <string>
#include <vector>

namespace cefpack {

// The settings of the runtime object that turn into switches.
struct SwitchSettings {
  bool enableGpu = false;
  bool cacheFolderGiven = false;
  bool disableChromeLoginPrompt = true;
  bool hideCrashRestoreBubble = true;
  bool kioskPrinting = false;
};

// The switches added for these settings, e.g. "--disable-gpu", in a fixed order.
std::vector<std::wstring> AddedSwitches(const SwitchSettings& settings);

// The switch name of an argument as the runtime reads it ("--Name=v" -> "name"),
// or empty when the argument is no switch.
std::wstring SwitchName(const std::wstring& arg);

// args[0] is kept; every user switch named like an added one is dropped (the
// added switch, without a value, replaces it); the added switches follow.
std::vector<std::wstring> MergeSwitches(const std::vector<std::wstring>& args,
                                        const std::vector<std::wstring>& added);

}  // namespace cefpack
