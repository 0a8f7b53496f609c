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

#include <string>
#include <utility>
#include <vector>

#include "base/logic/error.h"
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
class EFormError : public base::Error {
 public:
  using Error::Error;
};

// UTF-8 text (as stored in the resource) to the component tree.
FormObject ParseFormText(const std::string& utf8);
