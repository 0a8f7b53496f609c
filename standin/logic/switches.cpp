/*
 * Splits a command line into a program, switches and arguments, lets switches be added, and writes
 * the result back as text. The constructor and later callers both add switches through Append,
 * which brings names to one form and keeps each name once. Lookups bring their name to the same
 * form, so "--Foo" and "foo" find the same switch. The output puts switches before arguments,
 * whatever their order was in argv.
 */
#include "logic/switches.h"

#include <algorithm>
#include <cwctype>

namespace standin {
namespace {

std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The length of a switch prefix ("--", "-" or "/"), 0 for an argument.
size_t PrefixLength(const std::wstring& arg) {
  // A lone "--", "-" or "/" has no name after it and counts as an argument.
  if (arg.rfind(L"--", 0) == 0) return arg.size() > 2 ? 2 : 0;
  if ((arg[0] == L'-' || arg[0] == L'/') && arg.size() > 1) return 1;
  return 0;
}

std::wstring Quoted(const std::wstring& text) {
  // Empty text is quoted too, or it would vanish from the line.
  if (!text.empty() && text.find_first_of(L" \t\"") == std::wstring::npos) return text;
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'"') out += L'\\';
    out += c;
  }
  return out + L"\"";
}

}  // namespace

std::wstring SwitchName(const std::wstring& name) {
  size_t start = name.find_first_not_of(L'-');
  return Lower(start == std::wstring::npos ? L"" : name.substr(start));
}

SwitchLine::SwitchLine(const std::vector<std::wstring>& argv) {
  if (argv.empty()) return;
  program_ = argv[0];
  bool switchesEnded = false;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::wstring& arg = argv[i];
    if (arg.empty()) continue;
    if (!switchesEnded && arg == L"--") {
      switchesEnded = true;
      continue;
    }
    size_t prefix = switchesEnded ? 0 : PrefixLength(arg);
    if (prefix == 0) {
      arguments_.push_back(arg);
      continue;
    }
    // The first '=' ends the name and later ones belong to the value: "--a=b=c" gives "a" and
    // "b=c".
    size_t eq = arg.find(L'=', prefix);
    if (eq == std::wstring::npos) Append(arg.substr(prefix));
    else Append(arg.substr(prefix, eq - prefix), arg.substr(eq + 1));
  }
}

bool SwitchLine::Has(const std::wstring& name) const {
  std::wstring key = SwitchName(name);
  return std::any_of(switches_.begin(), switches_.end(), [&](const Switch& s) { return s.name == key; });
}

std::wstring SwitchLine::Value(const std::wstring& name) const {
  std::wstring key = SwitchName(name);
  for (const Switch& s : switches_)
    if (s.name == key) return s.value;
  return L"";
}

void SwitchLine::Append(const std::wstring& name, const std::wstring& value) {
  std::wstring key = SwitchName(name);
  // A name made of dashes alone comes out empty and is ignored.
  if (key.empty()) return;
  // Erasing first keeps names unique, which lets Value stop at its first match.
  std::erase_if(switches_, [&](const Switch& s) { return s.name == key; });
  switches_.push_back({key, value});
}

std::wstring SwitchLine::SwitchList() const {
  std::wstring out;
  for (const Switch& s : switches_) {
    if (!out.empty()) out += L'|';
    out += s.name;
    if (!s.value.empty()) out += L"=" + s.value;
  }
  return out;
}

std::wstring SwitchLine::CommandLineString() const {
  std::wstring out = Quoted(program_);
  // Name and value are quoted as one piece, so a value with a blank gives "--name=a b" inside a
  // single pair of quotes.
  for (const Switch& s : switches_) out += L" " + Quoted(L"--" + s.name + (s.value.empty() ? L"" : L"=" + s.value));
  for (const std::wstring& a : arguments_) out += L" " + Quoted(a);
  return out;
}

}  // namespace standin
