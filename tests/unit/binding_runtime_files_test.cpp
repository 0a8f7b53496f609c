/*
 * Checks the list of files the runtime needs and the search for absent ones. RequiredRuntimeFiles
 * gives one ordered list, and MissingFiles runs the caller's presence test over it, so a set or a
 * lambda stands in for the disk here.
 */
#include <gtest/gtest.h>

#include <set>

#include "binding/logic/runtime_files.h"

namespace binding {
namespace {

TEST(RuntimeFiles, LibraryCompanionsThenEveryLocale) {
  const auto files = RequiredRuntimeFiles();
  ASSERT_EQ(files.size(), 14u + 53u);
  EXPECT_EQ(files.front(), L"libcef.dll");
  EXPECT_EQ(files[13], L"chrome_200_percent.pak");
  EXPECT_EQ(files[14], L"locales\\am.pak");
  EXPECT_EQ(files[14 + 10], L"locales\\en-US.pak");
  EXPECT_EQ(files.back(), L"locales\\zh-TW.pak");
  // A set drops duplicates, so equal sizes show that no name is listed twice.
  EXPECT_EQ(std::set<std::wstring>(files.begin(), files.end()).size(), files.size());
}

TEST(RuntimeFiles, EveryMissingFileCollectedInCheckOrder) {
  const auto files = RequiredRuntimeFiles();
  // The counts follow from 14 + 53 = 67: with the first 14 present, the 53 locales are missing.
  struct Case {
    std::set<std::wstring> present;
    size_t missingCount;
    std::wstring firstMissing;
  } cases[] = {
      {{}, 67, L"libcef.dll"},
      {{files.begin(), files.end()}, 0, L""},
      {{files.begin(), files.begin() + 14}, 53, L"locales\\am.pak"},
      {{files.begin() + 1, files.end() - 1}, 2, L"libcef.dll"},
  };
  for (const Case& c : cases) {
    const auto missing = MissingFiles(files, [&](const std::wstring& f) { return c.present.count(f) > 0; });
    EXPECT_EQ(missing.size(), c.missingCount);
    // front() on an empty vector is undefined, and the row with nothing missing has no first name
    // to compare.
    if (!missing.empty()) {
      EXPECT_EQ(missing.front(), c.firstMissing);
    }
  }
  const auto two = MissingFiles(files, [&](const std::wstring& f) {
    return f != L"icudtl.dat" && f != L"locales\\pt-BR.pak";
  });
  EXPECT_EQ(two, (std::vector<std::wstring>{L"icudtl.dat", L"locales\\pt-BR.pak"}));
}

}  // namespace
}  // namespace binding
