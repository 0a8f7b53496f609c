/*
 * Pins the exact wording of the start-up error messages and the trimming of the default address.
 * Each function gets plain values, such as a file list, a version or an error code, and its whole
 * string is compared, line breaks included. The shared hint comes from the header under test, so a
 * new hint text needs no change here.
 */
#include <gtest/gtest.h>

#include "binding/logic/default_url.h"
#include "binding/logic/startup_messages.h"

namespace binding {
namespace {

// A std::wstring, so that wide literals can be joined to it with +.
const std::wstring kHint = kSupportedBinariesHint;

TEST(StartupMessages, MissingFiles) {
  // An empty list gives the heading alone, without the line that introduces the names.
  EXPECT_EQ(MissingFilesMessage({}), L"CEF binaries missing !");
  EXPECT_EQ(MissingFilesMessage({L"libcef.dll", L"locales\\am.pak"}),
            L"CEF binaries missing !\r\n\r\nThe missing files are :\r\nlibcef.dll\r\nlocales\\am.pak");
}

TEST(StartupMessages, WindowsVersion) {
  EXPECT_EQ(UnsupportedWindowsMessage(),
            L"Unsupported Windows version !\r\n\r\nChromium requires Windows 10 or later.");
  const struct { uint32_t major, minor; bool ok; } cases[] = {
      {6, 1, false}, {6, 3, false}, {5, 1, false}, {10, 0, true}, {11, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(IsWindows10OrLater(c.major, c.minor), c.ok) << c.major;
}

TEST(StartupMessages, UnsupportedVersionWithAndWithoutTheFoundVersion) {
  // Without a found version the message stops at the hint, and is then the same text as for a
  // missing entry point.
  EXPECT_EQ(UnsupportedVersionMessage(std::nullopt), L"Unsupported CEF version !\r\n\r\n" + kHint);
  EXPECT_EQ(UnsupportedVersionMessage(FileVersion{128, 0, 0, 0}),
            L"Unsupported CEF version !\r\n\r\n" + kHint +
                L"\r\n\r\nExpected libcef.dll version : 127.3.2.0\r\nFound libcef.dll version : 128.0.0.0");
  EXPECT_EQ(FormatVersion({127, 3, 2, 1}), L"127.3.2.1");
  EXPECT_EQ(FormatVersion({65535, 0, 10, 7}), L"65535.0.10.7");
  EXPECT_EQ(MissingEntryPointMessage(), L"Unsupported CEF version !\r\n\r\n" + kHint);
}

TEST(StartupMessages, MachineOfTheLibrary) {
  const std::wstring wrong32 =
      L"Wrong CEF binaries !\r\n\r\nUse the 32 bit CEF binaries with 32 bits applications only.";
  const std::wstring wrong64 =
      L"Wrong CEF binaries !\r\n\r\nUse the 64 bit CEF binaries with 64 bits applications only.";
  const std::wstring unknown = L"Unknown CEF binaries !\r\n\r\n" + kHint;
  // A wrong-library message names the bits of the library found, not of the program: expecting
  // 0x014C and finding 0x8664 gives the 64 bit text. A third machine, or none at all, gives the
  // unknown text, and a match gives no message.
  const struct {
    uint16_t expected;
    std::optional<uint16_t> found;
    std::optional<std::wstring> message;
  } cases[] = {
      {0x014C, 0x014C, std::nullopt}, {0x8664, 0x8664, std::nullopt},
      {0x014C, 0x8664, wrong64},      {0x8664, 0x014C, wrong32},
      {0x014C, 0xAA64, unknown},      {0x8664, std::nullopt, unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(MachineMessage(c.expected, c.found), c.message);
}

// The code is padded to eight upper-case hex digits: 126 becomes 0x0000007E. A line break ending
// the system text is dropped, but the one after the code stays even when that text is empty.
TEST(StartupMessages, LoadErrorShowsTheCodeAndTheSystemText) {
  EXPECT_EQ(LoadErrorMessage(126, L"Module not found.\r\n"),
            L"Error loading libcef.dll\r\n\r\nError code : 0x0000007E\r\nModule not found.");
  EXPECT_EQ(LoadErrorMessage(0xC1, L"Bad exe format."),
            L"Error loading libcef.dll\r\n\r\nError code : 0x000000C1\r\nBad exe format.");
  EXPECT_EQ(LoadErrorMessage(0x8007000Eu, L""),
            L"Error loading libcef.dll\r\n\r\nError code : 0x8007000E\r\n");
}

TEST(StartupMessages, CaughtErrorLine) {
  EXPECT_EQ(CaughtErrorLine(L"cef_initialize", L"failed"), L"cef_initialize error : failed");
}

TEST(DefaultUrl, TrimsControlCodesAndBlanks) {
  // Blanks inside the address stay, and an address with nothing left becomes about:blank. The row
  // with an explicit length of 3 needs it to keep its zero characters: read as a plain literal, it
  // would end at the first one.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"http://h/r", L"http://h/r"},
      {L"  http://h/r \t\r\n", L"http://h/r"},
      {L"\x01\x1F http://h/ a b\x20", L"http://h/ a b"},
      {std::wstring(L"\0x\0", 3), L"x"},
      {L"", L"about:blank"},
      {L" \t ", L"about:blank"},
      {L"relat\u00f3rio", L"relat\u00f3rio"},
      {L"\u00a0x\u00a0", L"\u00a0x\u00a0"},  // only codes 0 to 32 count
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeDefaultUrl(in), out);
}

}  // namespace
}  // namespace binding
