// The harness tells the system's message-box icons apart on screen: a box
// with each icon, shown by this test program, is read back as that icon.
#include <gtest/gtest.h>

#include <thread>

#include "harness/harness.h"

using namespace harness;

namespace {

TEST(HarnessIcons, EachMessageBoxIconIsReadBackAsItself) {
  const struct {
    const char* name;
    UINT style;
    LPCWSTR icon;
  } cases[] = {{"error", MB_ICONERROR, IDI_ERROR},
               {"warning", MB_ICONWARNING, IDI_WARNING},
               {"information", MB_ICONINFORMATION, IDI_INFORMATION}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::thread shower([style = c.style] { MessageBoxW(nullptr, L"icon", L"HarnessIcons", style | MB_OK); });
    auto box = WaitForMessageBox(GetCurrentProcessId());
    if (!box) {
      shower.detach();
      FAIL() << "no box";
    }
    HWND iconControl = nullptr;
    for (HWND child : ChildWindows(box->hwnd))
      if (ClassName(child) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        iconControl = child;
    EXPECT_TRUE(iconControl);
    if (iconControl) EXPECT_EQ(ShownSystemIcon(iconControl), c.icon);
    EXPECT_EQ(box->hasErrorIcon, c.icon == IDI_ERROR);
    PressOk(box->hwnd);
    shower.join();
  }
}

}  // namespace
