// The text of a form description: a readable notation of the component tree:
//
//   object Form1: TForm1
//     Caption = 'MIREL Relat'#243'rios'   <- quoted text; #nnn is a character code
//     ClientWidth = 806                  <- integer
//     Color = clBtnFace                  <- identifier (also handler names)
//     Font.Style = []                    <- set
//     object btn1: TBitBtn
//       ...
//     end
//   end
//
// Parsing yields the component tree; it knows nothing of the classes.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vcl/logic/FormValue.h"

struct FormProperty {
  std::wstring name;
  FormValue value;
  int line = 0;
};

struct FormObject {
  std::wstring name;
  std::wstring className;
  int line = 0;
  std::vector<FormProperty> properties;
  std::vector<FormObject> children;
};

// A fault in a form description; the message says what and where.
class EFormError : public std::runtime_error {
 public:
  explicit EFormError(std::wstring message)
      : std::runtime_error("form description error"), message_(std::move(message)) {}
  const std::wstring& Message() const { return message_; }

 private:
  std::wstring message_;
};

// UTF-8 text (as stored in the resource) to the component tree.
FormObject ParseFormText(const std::string& utf8);

// UTF-8 to UTF-16 (or UTF-32 where wchar_t is 32 bits wide).
std::wstring WideFromUtf8(const std::string& utf8);
