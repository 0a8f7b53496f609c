/*
 * Feeds whole argument lists to DetectProcessRole and checks both halves of its answer: whether
 * the process is a helper, and the type that the switch names.
 */
#include <gtest/gtest.h>

#include "binding/logic/process_role.h"

namespace binding {
namespace {

struct RoleCase {
  std::vector<std::wstring> args;
  bool helper;
  std::wstring type;
};

// The switch name matches in any letter case, but needs both dashes and the equals sign. An empty
// value still makes a helper, so the flag is checked apart from the type. The last switch wins:
// utility followed by renderer gives renderer.
TEST(ProcessRole, TypeSwitchDecidesTheRole) {
  const RoleCase cases[] = {
      {{L"app.exe"}, false, L""},
      {{L"app.exe", L"http://host/"}, false, L""},
      {{L"app.exe", L"--type=renderer"}, true, L"renderer"},
      {{L"app.exe", L"--TyPe=whatever"}, true, L"whatever"},
      {{L"app.exe", L"--TYPE=Gpu-Process"}, true, L"Gpu-Process"},  // value kept as given
      {{L"app.exe", L"--type="}, true, L""},
      {{L"app.exe", L"--type=utility", L"x", L"--type=renderer"}, true, L"renderer"},
      {{L"app.exe", L"--typo=renderer"}, false, L""},
      {{L"app.exe", L"--type"}, false, L""},
      {{L"app.exe", L"-type=renderer"}, false, L""},
      {{L"app.exe", L"x--type=renderer"}, false, L""},
      {{L"--type=renderer"}, false, L""},  // the program's own path is no argument
  };
  for (const RoleCase& c : cases) {
    const ProcessRole role = DetectProcessRole(c.args);
    // back() needs at least one argument, so no row may have an empty list.
    EXPECT_EQ(role.helper, c.helper) << c.args.back();
    EXPECT_EQ(role.helperType, c.type) << c.args.back();
  }
}

}  // namespace
}  // namespace binding
