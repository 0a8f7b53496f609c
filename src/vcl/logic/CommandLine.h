// How the program splits its command line into arguments, the rules of ParamStr:
// blanks are codes 1..32; a double quote opens a stretch (ending at the next
// quote or the end) whose blanks belong to the argument; quotes never belong
// to an argument; there is no escape character; empty "" pairs in front of an
// argument are skipped. Cutting stops at the first empty argument.
#pragma once

#include <functional>
#include <string>
#include <vector>

// All arguments, the program's name (argument 0) included.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line);

// Argument `index` of the line; empty when there is none.
std::wstring CommandLineArgument(const std::wstring& line, int index);

// The arguments of one line, cut once: reading any of them costs no further
// cutting, however many there are.
class CommandLineArguments {
 public:
  explicit CommandLineArguments(const std::wstring& line) : args_(SplitCommandLine(line)) {}
  // Argument `index`; empty when there is none.
  const std::wstring& Get(int index) const;
  // The number of arguments after the program's name.
  int Count() const { return args_.empty() ? 0 : static_cast<int>(args_.size()) - 1; }

 private:
  std::vector<std::wstring> args_;
};

// Which argument holds the address the window opens: runtime switches put
// before it ("--disable-gpu http://host/") are for the runtime and are skipped.
// The index of the first of arguments 1..count that does not start with "--";
// count + 1 (an empty argument) when there is none.
int StartAddressIndex(int count, const std::function<std::wstring(int index)>& argument);
