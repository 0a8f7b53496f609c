// Two starts of the program at once each open their window: each browser
// process gives the runtime a private root folder of its own in the user's
// temporary folder (the runtime allows one process per root folder), never the
// shared default one, and nothing of it stays after the end; a folder left by
// a killed instance is removed by the next start.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

struct Instance {
  Trace trace;
  MainWindow w;
  std::wstring root;  // the root folder the runtime was given

  Instance() {
    w = StartMainWindow(StartWith(L"about:blank", {trace.Env()}));
    if (!w.form || !trace.WaitFor("after_created")) return;
    auto roots = trace.Events("root_folder");
    if (!roots.empty()) root = Wide(TraceField(roots[0], "path"));
  }
};

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring TempFolder() {
  wchar_t path[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, path);
  return path;
}

// The runtime's shared default root folder, found as the runtime finds it: in
// the shell's local application data folder, which comes from the user's
// shell folder settings, not from the environment (so a run cannot be given
// one of its own).
std::wstring SharedDefaultFolder() {
  wchar_t local[MAX_PATH] = L"";
  SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local);
  return std::wstring(local) + L"\\CEF\\User Data";
}

// When the runtime last took the shared default folder: it writes the folder's
// "Local State" whenever a process takes it (0: never). Earlier tests may
// have, so a run is judged by whether this changes.
ULONGLONG SharedDefaultTaken() {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW((SharedDefaultFolder() + L"\\Local State").c_str(), GetFileExInfoStandard, &data))
    return 0;
  return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool InTemp(const std::wstring& path) {
  const std::wstring temp = TempFolder();
  return _wcsnicmp(path.c_str(), temp.c_str(), temp.size()) == 0;
}

TEST(SecondStart, OpensASecondWindowAndLeavesNoFolder) {
  const ULONGLONG defaultTaken = SharedDefaultTaken();
  Instance first, second;
  ASSERT_TRUE(first.w.form);
  ASSERT_TRUE(second.w.form) << "the second start opened no window";
  EXPECT_NE(first.w.app->pid(), second.w.app->pid());
  EXPECT_NE(first.w.form, second.w.form);
  for (const Instance* i : {&first, &second}) {
    EXPECT_TRUE(InTemp(i->root)) << Utf8(i->root);
    EXPECT_TRUE(FolderExists(i->root)) << Utf8(i->root);
    auto settings = i->trace.Events("settings");
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(TraceField(settings[0], "cache_path"), "") << "the profile stays in memory";
  }
  EXPECT_NE(first.root, second.root);
  EXPECT_TRUE(first.trace.Events("relaunch").empty());

  CloseAsUser(second.w.form);
  EXPECT_EQ(second.w.app->WaitExit(), 0);
  EXPECT_TRUE(first.w.app->Running());
  CloseAsUser(first.w.form);
  EXPECT_EQ(first.w.app->WaitExit(), 0);
  EXPECT_FALSE(FolderExists(first.root)) << Utf8(first.root);
  EXPECT_FALSE(FolderExists(second.root)) << Utf8(second.root);
  EXPECT_EQ(SharedDefaultTaken(), defaultTaken) << "the shared default folder was taken";
}

TEST(SecondStart, RemovesTheFolderOfAKilledInstance) {
  std::wstring left;
  {
    Instance killed;
    ASSERT_TRUE(killed.w.form);
    left = killed.root;
    killed.w.app->Kill();
  }
  ASSERT_FALSE(left.empty());
  ASSERT_TRUE(FolderExists(left)) << "a killed process removes nothing";

  Instance next;
  ASSERT_TRUE(next.w.form);
  EXPECT_FALSE(FolderExists(left)) << Utf8(left);
  EXPECT_TRUE(FolderExists(next.root));
  CloseAsUser(next.w.form);
  EXPECT_EQ(next.w.app->WaitExit(), 0);
  EXPECT_FALSE(FolderExists(next.root));
}

}  // namespace
