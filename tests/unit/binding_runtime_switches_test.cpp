#include <gtest/gtest.h>

#include "binding/logic/runtime_switches.h"

namespace binding {
namespace {

using Names = std::vector<std::wstring>;

const Names kAdded = {L"disable-gpu", L"disable-gpu-compositing", L"disable-gpu-shader-disk-cache",
                      L"disable-chrome-login-prompt", L"hide-crash-restore-bubble"};

// Only the browser process gets the five switches; a helper's command line
// is the runtime's own, whatever its kind.
TEST(RuntimeSwitches, OnlyTheBrowserProcessGetsThem) {
  const std::pair<std::wstring, Names> cases[] = {
      {L"", kAdded},
      {L"renderer", {}},
      {L"gpu-process", {}},
      {L"utility", {}},
      {L"whatever", {}},
  };
  for (const auto& [type, expected] : cases) EXPECT_EQ(SwitchesForProcess(type), expected) << type;
}

}  // namespace
}  // namespace binding
