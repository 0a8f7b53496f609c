// Run-time helpers: the exception class whose message the application shows,
// the executable's path, text conversion and the program's own command-line
// arguments.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(std::wstring message)
      : std::runtime_error("Exception"), Message(std::move(message)) {}
  std::wstring Message;
};

// The full path of this executable, however long (the buffer grows).
std::wstring ExecutablePath();
// UTF-8 text as UTF-16; text that is no valid UTF-8 is read in the ANSI code page.
std::wstring WideFromUtf8(const char* text);

// Argument `index` of the process's own UTF-16 command line (cut by the rules
// in logic/CommandLine.h); 0 is the executable's full path. Empty when there is none.
std::wstring ParamStr(int index);
// The number of arguments after the program's name.
int ParamCount();
