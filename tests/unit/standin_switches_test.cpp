// How the stand-in runtime reads a command line into switches and arguments,
// and how an embedder's switches change it.
#include <gtest/gtest.h>

#include "logic/switches.h"

using namespace standin;

// Builds a SwitchLine from an argument vector and compares the program, the switches joined by
// bars, and the plain arguments. The first test only parses; the second keeps changing one line,
// so each expectation rests on the appends before it. A repeated name is replaced, not kept twice.
TEST(StandinSwitches, CommandLineReadIntoSwitchesAndArguments) {
  struct Case {
    const char* name;
    std::vector<std::wstring> argv;
    std::wstring switches;
    std::vector<std::wstring> arguments;
  } cases[] = {
      {"nothing", {L"prog.exe"}, L"", {}},
      {"names lower case, values kept", {L"prog.exe", L"--Disable-GPU", L"--lang=pt-BR"}, L"disable-gpu|lang=pt-BR", {}},
      {"other prefixes", {L"prog.exe", L"-single", L"/Slash=1"}, L"single|slash=1", {}},
      {"arguments between", {L"prog.exe", L"http://x/", L"--a", L"b"}, L"a", {L"http://x/", L"b"}},
      {"a later same name wins", {L"prog.exe", L"--a=1", L"--b", L"--A=2"}, L"b|a=2", {}},
      {"after a bare --, only arguments", {L"prog.exe", L"--a", L"--", L"--b"}, L"a", {L"--b"}},
      {"value with an equals sign", {L"prog.exe", L"--url=http://h/?a=b"}, L"url=http://h/?a=b", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchLine line(c.argv);
    EXPECT_EQ(line.Program(), L"prog.exe");
    EXPECT_EQ(line.SwitchList(), c.switches);
    EXPECT_EQ(line.Arguments(), c.arguments);
  }
}

TEST(StandinSwitches, AppendedSwitchReplacesASameNamedOne) {
  SwitchLine line({L"prog.exe", L"--disable-gpu=user", L"--lang=pt-BR", L"http://x/"});
  // The old entry goes together with its value "user", and the new one joins at the end, which
  // puts lang first and leaves disable-gpu with an empty value.
  line.Append(L"DISABLE-GPU");
  line.Append(L"--host-added", L"yes");
  EXPECT_EQ(line.SwitchList(), L"lang=pt-BR|disable-gpu|host-added=yes");
  EXPECT_TRUE(line.Has(L"Lang"));
  EXPECT_EQ(line.Value(L"--lang"), L"pt-BR");
  EXPECT_EQ(line.Value(L"disable-gpu"), L"");
  EXPECT_FALSE(line.Has(L"missing"));
  line.AppendArgument(L"two words");
  // Switches are written ahead of all arguments, so host-added comes before the address although
  // it was appended later. The blank in the last argument calls for quotes.
  EXPECT_EQ(line.CommandLineString(),
            L"prog.exe --lang=pt-BR --disable-gpu --host-added=yes http://x/ \"two words\"");
}
