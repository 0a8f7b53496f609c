/*
 * A recursive descent parser with one cursor, pos_, over the whole text. Object reads a header,
 * then properties and nested objects until its "end"; Value chooses the kind of value from the
 * first character. The first fault throws EFormError with the current line.
 */
#include "vcl/logic/FormText.h"

#include <cwctype>

#include "base/logic/utf8.h"

namespace {

class Parser {
 public:
  explicit Parser(std::wstring text) : t_(std::move(text)) {}

  FormObject Document() {
    FormObject root = Object();
    SkipBlanks();
    if (pos_ < t_.size()) Fail(L"text after the last \"end\"");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::wstring& what) {
    throw EFormError(L"Form description, line " + std::to_wstring(line_) + L": " + what);
  }

  // The only place that counts lines, so no other step may move past a line break; Text refuses
  // one inside quotes for that reason too.
  void SkipBlanks() {
    while (pos_ < t_.size() && std::iswspace(t_[pos_])) {
      if (t_[pos_] == L'\n') ++line_;
      ++pos_;
    }
  }

  // The limit of 128 keeps names to ASCII, whatever letters the locale knows.
  static bool IsNameChar(wchar_t c, bool first) {
    return c == L'_' || (c < 128 && std::iswalpha(c)) || (!first && c < 128 && std::iswdigit(c));
  }

  // A name; dots join the parts of a nested property ("Font.Height").
  std::wstring Name(bool dotted) {
    SkipBlanks();
    size_t start = pos_;
    while (pos_ < t_.size() &&
           (IsNameChar(t_[pos_], pos_ == start) || (dotted && pos_ > start && t_[pos_] == L'.')))
      ++pos_;
    if (pos_ == start) Fail(L"a name was expected");
    return t_.substr(start, pos_ - start);
  }

  bool Peek(wchar_t c) {
    SkipBlanks();
    return pos_ < t_.size() && t_[pos_] == c;
  }

  void Expect(wchar_t c) {
    if (!Peek(c)) Fail(std::wstring(L"\"") + c + L"\" was expected");
    ++pos_;
  }

  FormObject Object() {
    SkipBlanks();
    FormObject obj;
    obj.line = line_;
    if (Name(false) != L"object") Fail(L"\"object\" was expected");
    obj.name = Name(false);
    Expect(L':');
    obj.className = Name(false);
    for (;;) {
      SkipBlanks();
      int line = line_;
      size_t mark = pos_;
      if (pos_ >= t_.size()) Fail(L"\"end\" is missing for \"" + obj.name + L"\"");
      std::wstring word = Name(true);
      if (word == L"end") return obj;
      if (word == L"object") {
        // Object reads the keyword itself, so the cursor goes back to it. line_ needs no reset, as
        // the blanks were skipped before the mark.
        pos_ = mark;
        obj.children.push_back(Object());
        continue;
      }
      Expect(L'=');
      // Stores the line where the name stood, even if the value follows on a later one.
      obj.properties.push_back({word, Value(), line});
    }
  }

  FormValue Value() {
    SkipBlanks();
    if (pos_ >= t_.size()) Fail(L"a value was expected");
    wchar_t c = t_[pos_];
    if (c == L'\'' || c == L'#') return FormValue::Str(Text());
    if (c == L'-' || std::iswdigit(c)) return FormValue::Int(Integer());
    if (c == L'[') return FormValue::SetOf(SetItems());
    return FormValue::Ident(Name(true));
  }

  long long Integer() {
    bool negative = t_[pos_] == L'-';
    if (negative) ++pos_;
    if (pos_ >= t_.size() || !std::iswdigit(t_[pos_])) Fail(L"a number was expected");
    long long v = 0;
    while (pos_ < t_.size() && std::iswdigit(t_[pos_])) {
      v = v * 10 + (t_[pos_++] - L'0');
      // Tested after each digit, so v cannot overflow however long the number is. The sign comes
      // later, which makes -2147483647 the lowest value accepted.
      if (v > 0x7FFFFFFF) Fail(L"number out of range");
    }
    return negative ? -v : v;
  }

  // 'quoted' pieces ('' inside is one quote) and #nnn codes, written side by side.
  std::wstring Text() {
    std::wstring s;
    // 'Relat'#243'rios' is read as three pieces into one string. A blank between pieces ends the
    // text.
    while (pos_ < t_.size()) {
      if (t_[pos_] == L'#') {
        ++pos_;
        long long code = Integer();
        // Integer also takes a minus sign, so negative codes are refused here along with zero.
        if (code <= 0 || code > 0xFFFF) Fail(L"character code out of range");
        s.push_back(static_cast<wchar_t>(code));
      } else if (t_[pos_] == L'\'') {
        for (++pos_;; ++pos_) {
          if (pos_ >= t_.size() || t_[pos_] == L'\n') Fail(L"unterminated text");
          if (t_[pos_] == L'\'') {
            // For 'it''s' this adds one quote and steps onto the second, which the loop's own
            // increment then passes.
            if (pos_ + 1 < t_.size() && t_[pos_ + 1] == L'\'') { s.push_back(L'\''); ++pos_; continue; }
            ++pos_;
            break;
          }
          s.push_back(t_[pos_]);
        }
      } else {
        break;
      }
    }
    return s;
  }

  std::vector<std::wstring> SetItems() {
    Expect(L'[');
    std::vector<std::wstring> items;
    if (Peek(L']')) { ++pos_; return items; }
    for (;;) {
      // A name must follow each comma, so "[a,]" is an error while "[]" is an empty set.
      items.push_back(Name(false));
      if (Peek(L']')) { ++pos_; return items; }
      Expect(L',');
    }
  }

  std::wstring t_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

FormObject ParseFormText(const std::string& utf8) {
  return Parser(base::WideFromUtf8(utf8)).Document();
}
