// A property value as a form description writes it.
#pragma once

#include <string>
#include <vector>

// Carries one parsed value with its kind. The parser builds it through the static functions, each
// of which fills the member for its kind and leaves the others at their defaults. Strings and
// identifiers share text, so 'clWindow' in quotes and a bare clWindow differ only in kind: test it
// before reading.
struct FormValue {
  enum class Kind { Integer, String, Identifier, Set };
  Kind kind = Kind::Integer;
  long long integer = 0;             // Integer
  std::wstring text;                 // String, Identifier
  std::vector<std::wstring> items;   // Set: [fsBold, fsItalic]

  static FormValue Int(long long v) { FormValue f; f.kind = Kind::Integer; f.integer = v; return f; }
  static FormValue Str(std::wstring s) { FormValue f; f.kind = Kind::String; f.text = std::move(s); return f; }
  static FormValue Ident(std::wstring s) { FormValue f; f.kind = Kind::Identifier; f.text = std::move(s); return f; }
  static FormValue SetOf(std::vector<std::wstring> v) { FormValue f; f.kind = Kind::Set; f.items = std::move(v); return f; }

  bool IsInt() const { return kind == Kind::Integer; }
  bool IsString() const { return kind == Kind::String; }
  bool IsIdent() const { return kind == Kind::Identifier; }
  bool IsSet() const { return kind == Kind::Set; }
};
