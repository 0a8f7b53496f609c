/*
 * Builds lists of file names from runtime_files.def, which is included twice: each time one of its
 * two macros yields text and the other nothing. MissingFiles leaves the test for existence to its
 * caller, so nothing here touches the disk.
 */
#include "binding/logic/runtime_files.h"

namespace binding {

// The list's names as wide texts.
#define RUNTIME_WIDE(text) L"" text

const std::vector<std::wstring>& LocaleCodes() {
  // Filled once, on the first call, so the returned reference stays valid for later callers.
  static const std::vector<std::wstring> codes = {
#define RUNTIME_FILE(name)
#define RUNTIME_LOCALE(code) RUNTIME_WIDE(#code),
#include "binding/logic/runtime_files.def"
#undef RUNTIME_FILE
#undef RUNTIME_LOCALE
  };
  return codes;
}

std::vector<std::wstring> RequiredRuntimeFiles() {
  std::vector<std::wstring> files = {
#define RUNTIME_FILE(name) RUNTIME_WIDE(#name),
#define RUNTIME_LOCALE(code)
#include "binding/logic/runtime_files.def"
#undef RUNTIME_FILE
#undef RUNTIME_LOCALE
  };
  for (const std::wstring& code : LocaleCodes()) files.push_back(L"locales\\" + code + L".pak");
  return files;
}

std::vector<std::wstring> MissingFiles(const std::vector<std::wstring>& files,
                                       const std::function<bool(const std::wstring&)>& exists) {
  std::vector<std::wstring> missing;
  for (const std::wstring& name : files) {
    if (!exists(name)) missing.push_back(name);
  }
  return missing;
}

}  // namespace binding
