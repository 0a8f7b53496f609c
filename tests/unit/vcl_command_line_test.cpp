// How the program's command line is cut into arguments.
#include <gtest/gtest.h>

#include "vcl/logic/CommandLine.h"

namespace {

struct LineCase {
  const wchar_t* line;
  std::vector<std::wstring> args;  // argument 0 included
};

class SplitCommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(SplitCommandLineTest, CutsIntoArguments) {
  EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLineTest,
    testing::Values(
        LineCase{L"prog.exe", {L"prog.exe"}},
        LineCase{L"\"C:\\Program Files\\M\\prog.exe\" http://h/", {L"C:\\Program Files\\M\\prog.exe", L"http://h/"}},
        LineCase{L"prog http://a/ http://b/", {L"prog", L"http://a/", L"http://b/"}},
        // Blanks are every code from 1 to 32, not just spaces and tabs.
        LineCase{L"prog\t\x01\x1f  x \r\n y", {L"prog", L"x", L"y"}},
        // Quoted stretches keep blanks, lose the quotes, and join their neighbours.
        LineCase{L"prog \"a b\"", {L"prog", L"a b"}},
        LineCase{L"prog ab\"c d\"ef", {L"prog", L"abc def"}},
        LineCase{L"prog \"open", {L"prog", L"open"}},
        // No escape character: a backslash is ordinary; a quote closes the stretch.
        LineCase{L"prog \"a\\\"b c\"", {L"prog", L"a\\b", L"c"}},
        // Empty pairs in front of an argument are skipped, however many.
        LineCase{L"prog \"\" x", {L"prog", L"x"}},
        LineCase{L"prog \"\"\"\" \"\"x y", {L"prog", L"x", L"y"}},
        LineCase{L"prog \"\"", {L"prog"}},
        // An empty pair that is not in front ends nothing: x"" is x.
        LineCase{L"prog x\"\" y", {L"prog", L"x", L"y"}},
        // Only blanks inside quotes: a non-empty argument.
        LineCase{L"prog \"   \"", {L"prog", L"   "}},
        // Cutting stops at the first empty argument (a lone quote at the end).
        LineCase{L"prog a \"", {L"prog", L"a"}},
        // Non-ASCII characters are ordinary characters.
        LineCase{L"prog http://h/relat\u00f3rio?n=\u00e7\u00e3o", {L"prog", L"http://h/relat\u00f3rio?n=\u00e7\u00e3o"}},
        LineCase{L"", {}},
        LineCase{L"   ", {}}));

TEST(CommandLineArgumentTest, MissingArgumentsAreEmpty) {
  EXPECT_EQ(CommandLineArgument(L"prog", 1), L"");
  EXPECT_EQ(CommandLineArgument(L"prog a", 2), L"");
  EXPECT_EQ(CommandLineArgument(L"prog a", -1), L"");
  EXPECT_EQ(CommandLineArgument(L"prog a b", 2), L"b");
  EXPECT_EQ(CommandLineArgument(L"prog \"\"", 1), L"");
}

TEST(CommandLineArgumentTest, TheLineEndsAtItsFirstNul) {
  const std::wstring line(L"prog a\0b c", 10);
  EXPECT_EQ(SplitCommandLine(line), (std::vector<std::wstring>{L"prog", L"a"}));
}

}  // namespace

TEST(CommandLineArgumentsTest, CountsAndReadsEveryArgument) {
  const CommandLineArguments none(L"prog");
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.Get(1), L"");
  const CommandLineArguments two(L"prog \"a b\" c");
  EXPECT_EQ(two.Count(), 2);
  EXPECT_EQ(two.Get(0), L"prog");
  EXPECT_EQ(two.Get(1), L"a b");
  EXPECT_EQ(two.Get(2), L"c");
  EXPECT_EQ(two.Get(3), L"");
  EXPECT_EQ(two.Get(-1), L"");
  EXPECT_EQ(CommandLineArguments(L"").Count(), 0);
}

// A line with a great many leading switches, read the way the window looks
// for its start address: skip every argument that starts with "--".
TEST(CommandLineArgumentsTest, ManyLeadingSwitchesBeforeTheAddress) {
  const int switches = 100000;
  std::wstring line = L"prog";
  for (int i = 0; i < switches; ++i) line += L" --switch-" + std::to_wstring(i);
  line += L" http://h/relatorio http://other/";
  const CommandLineArguments args(line);
  ASSERT_EQ(args.Count(), switches + 2);
  const int i = StartAddressIndex(args.Count(), [&](int index) { return args.Get(index); });
  EXPECT_EQ(i, switches + 1);
  EXPECT_EQ(args.Get(i), L"http://h/relatorio");
  EXPECT_EQ(args.Get(switches), L"--switch-" + std::to_wstring(switches - 1));
}

// Which argument the window opens: runtime switches before the address are skipped.
struct AddressCase {
  const char* name;
  const wchar_t* line;
  const wchar_t* address;  // what the window opens ("" : the default address)
};

class StartAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(StartAddressTest, SkipsTheSwitchesBeforeTheAddress) {
  const CommandLineArguments args(GetParam().line);
  const int index = StartAddressIndex(args.Count(), [&](int i) { return args.Get(i); });
  EXPECT_EQ(args.Get(index), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartAddressTest,
    testing::Values(AddressCase{"NoArgument", L"prog", L""},
                    AddressCase{"AddressOnly", L"prog http://h/", L"http://h/"},
                    AddressCase{"SwitchesFirst", L"prog --disable-gpu --lang=pt-BR http://h/ x", L"http://h/"},
                    AddressCase{"OnlySwitches", L"prog --disable-gpu --kiosk", L""},
                    AddressCase{"SwitchAfterTheAddress", L"prog http://h/ --disable-gpu", L"http://h/"},
                    AddressCase{"SingleDashIsAnAddress", L"prog -x http://h/", L"-x"},
                    AddressCase{"BareDoubleDashIsASwitch", L"prog -- http://h/", L"http://h/"},
                    AddressCase{"QuotedSwitchIsASwitch", L"prog \"--a b\" http://h/", L"http://h/"},
                    AddressCase{"BlanksOnly", L"prog --x \"   \"", L"   "}),
    [](const auto& info) { return std::string(info.param.name); });
