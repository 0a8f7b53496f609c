// The one text conversion and the one error type.
#include <gtest/gtest.h>

#include "base/logic/error.h"
#include "base/logic/utf8.h"

namespace {

using base::Utf8FromWide;
using base::WideFromUtf8;

// A byte string and the wide text it must be read as; invalid input is expected to give
// replacement characters, not an error.
struct Utf8Case {
  const char* name;
  std::string utf8;
  std::wstring wide;
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, ReadsUtf8) { EXPECT_EQ(WideFromUtf8(GetParam().utf8), GetParam().wide); }

// An invalid sequence gives one U+FFFD per byte here: two for the overlong C0 AF, three for the
// encoded surrogate ED A0 80. The literal "a\xff" "b" is in two pieces because b is a hex digit
// and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Test,
    testing::Values(Utf8Case{"Plain", "Relat\xc3\xb3rios", L"Relat\u00f3rios"},
                    Utf8Case{"BeyondTheBmp", "\xf0\x9f\x93\x84", L"\U0001F4C4"},
                    Utf8Case{"BrokenByte", "a\xff" "b", L"a\ufffdb"},
                    Utf8Case{"CutSequence", "\xc3", L"\ufffd"},
                    Utf8Case{"Overlong", "\xc0\xaf", L"\ufffd\ufffd"},
                    Utf8Case{"Surrogate", "\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},
                    Utf8Case{"Empty", "", L""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Test, WritesUtf8AndRoundTrips) {
  const std::wstring text = L"N\u00e3o foi poss\u00edvel \U0001F4C4";
  EXPECT_EQ(Utf8FromWide(L"Relat\u00f3rios"), "Relat\xc3\xb3rios");
  EXPECT_EQ(WideFromUtf8(Utf8FromWide(text)), text);
  // A lone surrogate has no UTF-8 form and is written as EF BF BD, which is U+FFFD, so the round
  // trip holds for well-formed text only.
  EXPECT_EQ(Utf8FromWide(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd");
}

// Whoever catches a std::exception reads the message, not a class name.
TEST(ErrorTest, WhatIsTheMessageInUtf8) {
  try {
    throw base::Error(L"A janela n\u00e3o p\u00f4de ser criada");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "A janela n\xc3\xa3o p\xc3\xb4" "de ser criada");
  }
}

TEST(ErrorTest, CurrentErrorTextOfEveryKind) {
  // CurrentErrorText takes no argument and is called inside the handler, while the exception is
  // still the current one. The text after the block makes a thrower that doesn't throw fail the
  // comparison.
  auto textOf = [](auto&& thrower) {
    try {
      thrower();
    } catch (...) {
      return base::CurrentErrorText();
    }
    return std::wstring(L"nothing thrown");
  };
  EXPECT_EQ(textOf([] { throw base::Error(L"Relat\u00f3rio"); }), L"Relat\u00f3rio");
  // The bytes of a standard exception's message are read as UTF-8; a thrown value that is no
  // exception, like the 7 below, gets a fixed text.
  EXPECT_EQ(textOf([] { throw std::runtime_error("Relat\xc3\xb3rio"); }), L"Relat\u00f3rio");
  EXPECT_EQ(textOf([] { throw 7; }), L"Unknown error");
}

}  // namespace
