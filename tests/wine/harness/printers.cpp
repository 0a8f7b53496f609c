// Hiding the prefix's printers from the programs a test starts: what the
// registry holds of them is saved, removed, and written back afterwards.
#include "harness/printers.h"

#include <gtest/gtest.h>
#include <winspool.h>

#include "harness/harness.h"

namespace harness {

namespace {

// Wine's printers (localspl), the user's list of them (what old programs
// read) and the user's default printer.
const NoPrinters::Place kPlaces[] = {
    {HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Print\\Printers", nullptr},
    {HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices", nullptr},
    {HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\PrinterPorts", nullptr},
    {HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", L"Device"},
};

// Reads every value of the key, or with `only` set just the one of that name, compared without
// case as the registry does. A missing value gives an empty list, which the constructor relies on.
std::vector<NoPrinters::Value> ReadValues(HKEY key, const wchar_t* only) {
  std::vector<NoPrinters::Value> values;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    // Set again on each pass, because the call replaces the buffer's capacity with the length of
    // the name it found.
    DWORD nameLength = 16384, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    if (only && _wcsicmp(name, only) != 0) continue;
    NoPrinters::Value value{name, type, std::vector<BYTE>(size)};
    if (RegQueryValueExW(key, name, nullptr, &type, value.data.data(), &size) != ERROR_SUCCESS) continue;
    value.data.resize(size);
    values.push_back(std::move(value));
  }
  return values;
}

// Copies the key and, by recursion, everything below it into memory, so that nothing depends on
// the registry once the tree is deleted.
NoPrinters::Key ReadKey(HKEY key, const std::wstring& name) {
  NoPrinters::Key read{name, ReadValues(key, nullptr), {}};
  for (DWORD i = 0;; ++i) {
    wchar_t subName[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, subName, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub;
    if (RegOpenKeyExW(key, subName, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    read.subkeys.push_back(ReadKey(sub, subName));
    RegCloseKey(sub);
  }
  return read;
}

// Goes on after a failure, to restore as much as it can, and returns false if any part failed. The
// name of `saved` itself is not used: the caller has already opened its key.
bool WriteKey(HKEY key, const NoPrinters::Key& saved) {
  bool ok = true;
  for (const auto& value : saved.values)
    ok &= RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(),
                         static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
  for (const auto& subkey : saved.subkeys) {
    HKEY sub;
    if (RegCreateKeyExW(key, subkey.name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr) !=
        ERROR_SUCCESS) {
      ok = false;
      continue;
    }
    ok &= WriteKey(sub, subkey);
    RegCloseKey(sub);
  }
  return ok;
}

// Creates the key when it is absent, so a prefix without it reads as holding nothing. The caller
// closes the handle.
HKEY Open(const NoPrinters::Place& place) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(place.root, place.path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return nullptr;
  return key;
}

}  // namespace

NoPrinters::NoPrinters() {
  for (const Place& place : kPlaces) {
    HKEY key = Open(place);
    if (!key) {
      ADD_FAILURE() << "cannot open " << Utf8(place.path);
      continue;
    }
    // Saved before anything is deleted. For the place with a named value only that value is
    // touched, since the rest of the key holds other settings.
    Key saved = place.value ? Key{L"", ReadValues(key, place.value), {}} : ReadKey(key, L"");
    // Deleting a value that is not there would return an error, so finding none counts as success.
    // RegDeleteTreeW with a null subkey empties the key but leaves the key itself.
    LSTATUS removed = place.value ? (saved.values.empty() ? ERROR_SUCCESS : RegDeleteValueW(key, place.value))
                                  : RegDeleteTreeW(key, nullptr);
    EXPECT_EQ(removed, ERROR_SUCCESS) << "cannot empty " << Utf8(place.path);
    // Kept even when the removal failed, so that whatever did go is written back.
    saved_.emplace_back(place, std::move(saved));
    RegCloseKey(key);
  }
}

NoPrinters::~NoPrinters() {
  for (const auto& [place, saved] : saved_) {
    HKEY key = Open(place);
    if (!key || !WriteKey(key, saved)) ADD_FAILURE() << "cannot put the printers back into " << Utf8(place.path);
    if (key) RegCloseKey(key);
  }
}

bool NoPrinters::NoneSeen() {
  DWORD needed = 0, count = 0;
  // The first call only asks for the size; the second fills the buffer, which has at least one
  // byte even when nothing is needed.
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count)) count = 0;
  wchar_t name[256];
  DWORD size = 256;
  return count == 0 && !GetDefaultPrinterW(name, &size);
}

}  // namespace harness
