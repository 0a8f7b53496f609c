// How the program's command line is cut into arguments.
#include <gtest/gtest.h>

#include "base/logic/command_line.h"

namespace {

using base::SplitCommandLine;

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

TEST(CommandLineArgumentTest, TheLineEndsAtItsFirstNul) {
  const std::wstring line(L"prog a\0b c", 10);
  EXPECT_EQ(SplitCommandLine(line), (std::vector<std::wstring>{L"prog", L"a"}));
}

}  // namespace
