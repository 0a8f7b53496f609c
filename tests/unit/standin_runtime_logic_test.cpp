// The stand-in runtime's plain rules: helper arguments, trace lines, history.
#include <gtest/gtest.h>

#include <string>

#include "logic/helper_args.h"
#include "logic/history.h"
#include "logic/key_flags.h"
#include "logic/trace_format.h"

using namespace standin;

// Feeds fixed inputs to small functions and to one container, then compares what comes back.
// Helper arguments are parsed into fields, and the renderer's line is checked first as text and
// then from arguments written out by hand. Trace lines and key flags are checked from their inputs
// alone, while the History tests depend on call order, since Push and Back move the current entry.
// The table tests run their rows through one loop, so a new case is a new row.
TEST(StandinHelperArgs, RoleAndRendererSwitches) {
  struct Case {
    std::vector<std::wstring> argv;
    // The switch's presence decides, not its value: "--type=" with nothing after it still makes a
    // helper.
    bool helper;
    // The switch name matches in any case and the later one wins, but the value keeps its
    // capitals: "--TYPE=gpu-process" then "--type=Utility" gives "Utility".
    std::wstring type;
    unsigned long parent;
    // A missing switch and an unusable value both read as 0: the row with parent "x1" and browser
    // "-2" expects 0 for each.
    int browser;
  } cases[] = {
      {{L"prog.exe"}, false, L"", 0, 0},
      {{L"prog.exe", L"http://x/", L"--disable-gpu"}, false, L"", 0, 0},
      {{L"prog.exe", L"--type=renderer", L"--standin-parent=42", L"--standin-browser=3"}, true, L"renderer", 42, 3},
      {{L"prog.exe", L"--TYPE=gpu-process", L"--type=Utility"}, true, L"Utility", 0, 0},
      {{L"prog.exe", L"--type="}, true, L"", 0, 0},
      {{L"prog.exe", L"--type=renderer", L"--standin-parent=x1", L"--standin-browser=-2"}, true, L"renderer", 0, 0},
      {{L"--type=renderer"}, false, L"", 0, 0},  // argv[0] is never a switch
  };
  for (const auto& c : cases) {
    HelperArgs args = ParseHelperArgs(c.argv);
    EXPECT_EQ(args.isHelper, c.helper);
    EXPECT_EQ(args.type, c.type);
    EXPECT_EQ(args.parentPid, c.parent);
    EXPECT_EQ(args.browserId, c.browser);
  }
}

TEST(StandinHelperArgs, RendererCommandLineReadsBack) {
  // The handle is passed last but written before the browser id: (1234, 7, 88) becomes parent
  // 1234, handle 88, browser 7.
  std::wstring line = RendererCommandLine(L"C:\\Program Files\\Mirel\\Mirel_Relatorios.exe", 1234, 7, 88);
  EXPECT_EQ(line, L"\"C:\\Program Files\\Mirel\\Mirel_Relatorios.exe\" --type=renderer "
                  L"--standin-parent=1234 --standin-parent-handle=88 --standin-browser=7");
  // These arguments are not cut from the line above, so a renamed switch has to be changed in both
  // places.
  HelperArgs args = ParseHelperArgs({L"exe", L"--type=renderer", L"--standin-parent=1234",
                                     L"--standin-parent-handle=88", L"--standin-browser=7"});
  EXPECT_EQ(args.parentHandle, 88u);
  EXPECT_EQ(RendererCloseEventName(args.parentPid, args.browserId), L"Local\\standin-renderer-1234-7");
}

TEST(StandinHelperArgs, IntegersFromTheEnvironment) {
  EXPECT_EQ(ParseIntOr(L"250", -1), 250);
  EXPECT_EQ(ParseIntOr(L"-3", 0), -3);
  EXPECT_EQ(ParseIntOr(L"", 9), 9);
  // Digits followed by other text are not read in part: the result is 9, not 12.
  EXPECT_EQ(ParseIntOr(L"12ms", 9), 9);
  EXPECT_EQ(ParseIntOr(L"-", 9), 9);
  // Too large for a 32-bit int, so the fallback is returned rather than a wrapped or clamped
  // number.
  EXPECT_EQ(ParseIntOr(L"99999999999", 9), 9);
}

TEST(StandinTraceFormat, OneLinePerEvent) {
  EXPECT_EQ(FormatTraceLine(15, 32, 36, true, "initialize", "ok=1"), "15 pid=32 tid=36 main=1 initialize ok=1\n");
  EXPECT_EQ(FormatTraceLine(0, 1, 2, false, "context_ready", ""), "0 pid=1 tid=2 main=0 context_ready\n");
  // CR and LF each turn into a blank, hence the two blanks before b; a raw line break would split
  // one event over two lines.
  EXPECT_EQ(FormatTraceLine(1, 1, 1, false, "page_shown", "title=a\r\nb"), "1 pid=1 tid=1 main=0 page_shown title=a  b\n");
}

TEST(StandinTraceFormat, TextAndArguments) {
  EXPECT_EQ(ToUtf8(L"Relat\u00f3rio \u20ac"), "Relat\xC3\xB3rio \xE2\x82\xAC");
  EXPECT_EQ(JoinArgs({L"C:\\a b\\p.exe", L"--type=renderer", L"x"}), "C:\\a b\\p.exe|--type=renderer|x");
  EXPECT_EQ(JoinArgs({}), "");
}

TEST(StandinHistory, BackAndNewPagesDropForwardEntries) {
  History<int> history;
  EXPECT_FALSE(history.CanGoBack());
  history.Push(1);
  EXPECT_FALSE(history.CanGoBack());
  history.Push(2);
  history.Push(3);
  ASSERT_TRUE(history.CanGoBack());
  // Previous only looks: the Back that follows still returns 2.
  EXPECT_EQ(history.Previous(), 2);
  EXPECT_EQ(history.Back(), 2);
  history.Push(4);  // a new page after going back drops 3
  EXPECT_EQ(history.Size(), 3u);
  EXPECT_EQ(history.Back(), 2);
  EXPECT_EQ(history.Back(), 1);
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_EQ(history.Back(), 1);  // nothing earlier: stays
}

TEST(StandinHistory, AReloadReplacesThePageOnShow) {
  History<int> history;
  history.Push(1);
  history.Push(2);
  // A Push here would leave three entries and make Back return 2 instead of 1.
  history.ReplaceCurrent(20);
  EXPECT_EQ(history.Size(), 2u);
  EXPECT_EQ(history.Current(), 20);
  EXPECT_EQ(history.Back(), 1);
}

TEST(StandinKeyFlags, KeypadSideAndRepeatAsTheRuntimeSetsThem) {
  constexpr uint32_t kExtended = 1u << 24, kHeld = 1u << 30;
  // Both Shift keys send code 0x10 without the extended bit, so only the scan code in bits 16 to
  // 23 tells left from right.
  constexpr uint32_t kLeftShiftScan = 0x2Au << 16, kRightShiftScan = 0x36u << 16;
  struct Case {
    const char* name;
    KeyMessage message;
    unsigned vk;
    // The extended bit means opposite things by key: set, it makes Enter a keypad key, but it
    // takes Home and the arrows off the keypad.
    uint32_t lParam, flags;
  } cases[] = {
      {"keypad plus", KeyMessage::Down, 0x6B, 0, kFlagIsKeyPad},
      {"keypad 0", KeyMessage::Up, 0x60, 0, kFlagIsKeyPad},
      {"keypad Enter", KeyMessage::Down, 0x0D, kExtended, kFlagIsKeyPad},
      {"Enter", KeyMessage::Down, 0x0D, 0, 0},
      {"keypad Home (Num Lock off)", KeyMessage::Down, 0x24, 0, kFlagIsKeyPad},
      {"Home of its own block", KeyMessage::Down, 0x24, kExtended, 0},
      {"Left arrow of its own block", KeyMessage::Down, 0x25, kExtended, 0},
      {"plus of the main block", KeyMessage::Down, 0xBB, 0, 0},
      {"left Shift", KeyMessage::Down, 0x10, kLeftShiftScan, kFlagIsLeft},
      {"right Shift", KeyMessage::Up, 0x10, kRightShiftScan, kFlagIsRight},
      {"left Ctrl", KeyMessage::Down, 0x11, 0, kFlagIsLeft},
      {"right Ctrl", KeyMessage::Down, 0x11, kExtended, kFlagIsRight},
      {"right Alt", KeyMessage::Down, 0x12, kExtended, kFlagIsRight},
      {"left Windows key", KeyMessage::Down, 0x5B, kExtended, kFlagIsLeft},
      {"A held", KeyMessage::Down, 'A', kHeld, kFlagIsRepeat},
      {"A held, its character", KeyMessage::Char, 'a', kHeld, kFlagIsRepeat},
      {"A let go (the previous state is always down)", KeyMessage::Up, 'A', kHeld, 0},
      {"a character that is a keypad code", KeyMessage::Char, 0x60, 0, 0},
      {"Caps Lock (never a lock flag)", KeyMessage::Down, 0x14, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyLocationFlags(c.message, c.vk, c.lParam), c.flags) << c.name;
}
