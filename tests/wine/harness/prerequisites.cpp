// What a test needs of the machine that scripts/setup.sh installs (Chromium,
// CUPS and its PDF printer, pdftotext): missing, it fails the test where the
// run must prove everything (scripts/test.sh under CI), and skips it with the
// reason in a developer's run.
#include <gtest/gtest.h>

#include <source_location>

#include "harness/harness.h"

namespace harness {

bool PrerequisitesRequired() {
  wchar_t value[8];
  DWORD n = GetEnvironmentVariableW(L"MIREL_REQUIRE_PREREQUISITES", value, 8);
  return n > 0 && n < 8 && std::wstring(value) != L"0";
}

bool RequirePrerequisite(bool present, const std::string& what, std::source_location where) {
  if (present) return true;
  // The failure and the skip return from the function they are in: a
  // lambda's, so that the caller decides to return.
  if (PrerequisitesRequired())
    [&] {
      GTEST_FAIL_AT(where.file_name(), static_cast<int>(where.line()))
          << "missing, and required (MIREL_REQUIRE_PREREQUISITES): " << what;
    }();
  else
    [&] { GTEST_SKIP() << what; }();
  return false;
}

bool RequireEngine(const std::wstring& engine, std::source_location where) {
  return RequirePrerequisite(engine != L"chromium" || ChromiumInstalled(),
                             "Chromium (installed by scripts/setup.sh) is missing: "
                             "the program cannot run with the Chromium engine",
                             where);
}

}  // namespace harness
