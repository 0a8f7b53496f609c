// Which argument the window opens: runtime switches before the address are skipped.
#include <gtest/gtest.h>

#include "app/logic/start_address.h"
#include "base/logic/command_line.h"

namespace {

// An index past the end gives an empty string, which is how a line without an address shows up in
// the table.
std::wstring Argument(const std::vector<std::wstring>& args, int index) {
  return index < static_cast<int>(args.size()) ? args[index] : L"";
}

std::wstring StartAddressOf(const std::wstring& line) {
  const auto args = base::SplitCommandLine(line);
  // The program's name isn't counted. An empty line has no argument 0 either, and the check keeps
  // the count from becoming -1.
  const int count = args.empty() ? 0 : static_cast<int>(args.size()) - 1;
  return Argument(args, app::StartAddressIndex(count, [&](int i) { return Argument(args, i); }));
}

struct AddressCase {
  const char* name;
  const wchar_t* line;
  const wchar_t* address;  // what the window opens ("" : the default address)
};

class StartAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(StartAddressTest, SkipsTheSwitchesBeforeTheAddress) {
  EXPECT_EQ(StartAddressOf(GetParam().line), GetParam().address);
}

// In SwitchesFirst the arguments 1 and 2 begin with two dashes and are skipped, so argument 3 is
// opened and the x after it is ignored. Quotes are gone before the check, so a quoted switch is
// still skipped, and an argument of blanks counts as an address.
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

// A line with a great many leading switches: the address is still found.
TEST(StartAddressTest, ManyLeadingSwitchesBeforeTheAddress) {
  // The address ends up as argument 100001, behind the program and all the switches; a search that
  // went one call deeper per switch could run out of stack here.
  const int switches = 100000;
  std::wstring line = L"prog";
  for (int i = 0; i < switches; ++i) line += L" --switch-" + std::to_wstring(i);
  line += L" http://h/relatorio http://other/";
  EXPECT_EQ(StartAddressOf(line), L"http://h/relatorio");
}

}  // namespace
