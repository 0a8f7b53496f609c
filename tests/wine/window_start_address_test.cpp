// The address the browser is asked to open, from the real command line
// (the cutting rules themselves are tested natively).
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

// One row of the table: args is the command line after the program's name, and url is the address
// the trace must then show.
struct AddressCase {
  const char* name;
  std::wstring args;
  const wchar_t* url;
};

// `count` runtime switches in front of the address (the line stays under the
// system's 32767 characters).
std::wstring ManySwitches(int count, const std::wstring& address) {
  std::wstring line;
  // The remainder keeps each switch at five characters with its blank, so 6000 of them take 30000
  // and the 18 of the address still fit under the limit.
  for (int i = 0; i < count; ++i) line += L"--s" + std::to_wstring(i % 10) + L" ";
  line += address;
  return line;
}

class WindowStartAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(WindowStartAddress, BrowserIsAskedForIt) {
  Trace trace;
  auto app = Launch(Program(), {.args = GetParam().args,
                                .env = {trace.Env(), {L"STANDIN_CEF_ENGINE", L"text"}}});
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  // The window is closed only once the request is in the trace; closed sooner, the program could
  // end without making it.
  ASSERT_TRUE(trace.WaitFor("create_browser"));
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
  // Read after the exit, so a second request made late would be counted too.
  auto requests = trace.Events("create_browser");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(TraceField(requests[0], "url"), Utf8(GetParam().url));
}

// An empty pair of quotes counts as no argument: alone it gives the default address, and before
// another argument it is passed over. Quoted blanks do count, and give about:blank.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowStartAddress,
    testing::Values(
        AddressCase{"NoArgument", L"", L"http://mirel-intranet/mirel_rel/"},
        AddressCase{"SecondIgnored", L"http://a.test/x http://b.test/", L"http://a.test/x"},
        AddressCase{"QuotedBlanksAfterEmptyPair", L"\"\" \"http://a.test/a b\"c", L"http://a.test/a bc"},
        AddressCase{"LoneEmptyPair", L"\"\"", L"http://mirel-intranet/mirel_rel/"},
        AddressCase{"OnlyBlanks", L"\"   \"", L"about:blank"},
        AddressCase{"NotAnAddressNonAscii", L"relat\u00f3rio\\m\u00eas", L"relat\u00f3rio\\m\u00eas"},
        AddressCase{"LeadingSwitchSkipped", L"--disable-gpu http://a.test/", L"http://a.test/"},
        AddressCase{"ManyLeadingSwitchesSkipped", ManySwitches(6000, L"http://a.test/many"),
                    L"http://a.test/many"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
