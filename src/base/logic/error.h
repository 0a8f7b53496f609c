// The program's one error type: its message in UTF-16 for the user, and the
// same text in UTF-8 as what(), so whoever catches a std::exception reads it.
#pragma once

#include <stdexcept>
#include <string>

namespace base {

class Error : public std::runtime_error {
 public:
  explicit Error(std::wstring message);
  const std::wstring& Message() const { return message_; }

 private:
  std::wstring message_;
};

// The text of the error in flight; only inside a catch block.
std::wstring CurrentErrorText();

}  // namespace base
