/*
 * Checks how switches get into the runtime's command line. AddedSwitches turns settings into a
 * list, SwitchName reduces an argument to a name that can be compared, and MergeSwitches joins the
 * list with the user's arguments. kAdded is both the expected default list and the input of the
 * merge tests, so its order matters to both.
 */
#include <gtest/gtest.h>

#include "cefpack/logic/runtime_switches.h"

namespace cefpack {
namespace {

using Args = std::vector<std::wstring>;

const Args kAdded = {L"--disable-gpu", L"--disable-gpu-compositing",
                     L"--disable-gpu-shader-disk-cache", L"--disable-chrome-login-prompt",
                     L"--hide-crash-restore-bubble"};

// front is a copy that can be extended and returned, so calls can be nested to put the switches in
// the middle.
Args With(Args front, const Args& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

TEST(RuntimeSwitches, DefaultSettingsAddTheFiveSwitches) {
  EXPECT_EQ(AddedSwitches(SwitchSettings{}), kAdded);
}

// All these settings change at once, so the test shows the combined result, not which setting
// removes which switch.
TEST(RuntimeSwitches, SettingsChangeTheAddedSwitches) {
  SwitchSettings s;
  s.enableGpu = true;
  s.cacheFolderGiven = true;
  s.disableChromeLoginPrompt = false;
  s.hideCrashRestoreBubble = false;
  s.kioskPrinting = true;
  EXPECT_EQ(AddedSwitches(s), Args{L"--kiosk-printing"});
}

// The name is lower-cased and ends before the equals sign. An address, a bare prefix and a plain
// word have an empty name.
TEST(RuntimeSwitches, SwitchNames) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"--disable-gpu", L"disable-gpu"}, {L"--Disable-GPU=1", L"disable-gpu"},
      {L"-disable-gpu", L"disable-gpu"},  {L"/disable-gpu", L"disable-gpu"},
      {L"--lang=pt-BR", L"lang"},         {L"http://host/", L""},
      {L"--", L""},                       {L"-", L""},
      {L"relatorio", L""},
  };
  for (const auto& [arg, name] : cases) EXPECT_EQ(SwitchName(arg), name) << arg;
}

// Names must match in full: --disable-gpu-sandbox stays although --disable-gpu is added. The
// user's remaining arguments keep their order.
TEST(RuntimeSwitches, MergeReplacesSameNamedUserSwitches) {
  struct Case {
    Args user, expected;
  } cases[] = {
      {{L"app.exe"}, With({L"app.exe"}, kAdded)},
      {{L"app.exe", L"http://host/r"}, With({L"app.exe", L"http://host/r"}, kAdded)},
      // The user's copy goes, with its value; the added one has none.
      {{L"app.exe", L"--disable-gpu=0", L"http://h/"}, With({L"app.exe", L"http://h/"}, kAdded)},
      {{L"app.exe", L"--HIDE-CRASH-RESTORE-BUBBLE", L"--lang=pt"}, With({L"app.exe", L"--lang=pt"}, kAdded)},
      {{L"app.exe", L"--disable-gpu-sandbox"}, With({L"app.exe", L"--disable-gpu-sandbox"}, kAdded)},
      // After a lone "--" nothing is a switch: the added ones go before it.
      {{L"app.exe", L"--", L"--disable-gpu"}, With(With({L"app.exe"}, kAdded), {L"--", L"--disable-gpu"})},
  };
  for (const Case& c : cases) EXPECT_EQ(MergeSwitches(c.user, kAdded), c.expected) << c.user.back();
}

// A user's switch is dropped only in favour of an added one, so --disable-gpu survives here.
TEST(RuntimeSwitches, NothingAddedLeavesTheArgumentsAlone) {
  const Args user = {L"app.exe", L"--disable-gpu", L"x"};
  EXPECT_EQ(MergeSwitches(user, {}), user);
}

}  // namespace
}  // namespace cefpack
