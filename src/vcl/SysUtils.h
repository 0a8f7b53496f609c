// Run-time helpers: the exception class whose message the application shows,
// and the program's own command-line arguments.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(std::wstring message)
      : std::runtime_error("Exception"), Message(std::move(message)) {}
  std::wstring Message;
};

// Argument `index` of the process's own UTF-16 command line (cut by the rules
// in logic/CommandLine.h); 0 is the executable's full path. Empty when there is none.
std::wstring ParamStr(int index);
// The number of arguments after the program's name.
int ParamCount();
