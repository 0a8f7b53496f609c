// The printers Wine knows in the test prefix, hidden for one test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// Hides every printer from the programs started while it lives, and puts them
// back when it goes, on every path out of the test. Wine asks CUPS for the
// printers once, in the first process of the prefix that loads winspool (this
// test program, linked with it, which keeps that done for the run), and keeps
// them in the registry: the programs started later see only what the registry
// holds, so emptying it is what "no printer installed" looks like to them.
class NoPrinters {
 public:
  NoPrinters();
  ~NoPrinters();
  NoPrinters(const NoPrinters&) = delete;
  NoPrinters& operator=(const NoPrinters&) = delete;

  // Whether Wine now lists no printer and names no default one.
  static bool NoneSeen();

  struct Value {
    std::wstring name;
    DWORD type = 0;
    std::vector<BYTE> data;
  };
  struct Key {
    std::wstring name;
    std::vector<Value> values;
    std::vector<Key> subkeys;
  };
  // Where the printers live: the key of HKEY root at path, only its value
  // `value` when that is not null, else all it holds.
  struct Place {
    HKEY root;
    const wchar_t* path;
    const wchar_t* value;
  };

 private:
  std::vector<std::pair<Place, Key>> saved_;
};

}  // namespace harness
