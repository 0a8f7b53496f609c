// A browser process whose runtime is missing, damaged, of another version or
// architecture, or on too old a Windows: one "Error" message box with the exact
// text, no other window, and exit code 1 once the user confirmed it.
#include <gtest/gtest.h>

#include <functional>

#include "harness/harness.h"
#include "harness/pe_patch.h"
#include "harness/startup_helpers.h"

using namespace harness;

namespace {

// Shared by every "Unsupported CEF version !" box, with or without version lines. The boxes are
// compared character by character, so a change of wording here has to match the program's own
// text.
const std::wstring kHint =
    L"Use only the CEF binaries listed as supported in the documentation of this program's runtime layer.";

// The order is part of the expectation: the box lists missing files one per line and the
// comparison is exact. The 53 codes stand in the order in which the box must name them.
std::vector<std::wstring> LocaleFiles() {
  std::vector<std::wstring> files;
  for (const wchar_t* code :
       {L"am", L"ar", L"bg", L"bn", L"ca", L"cs", L"da", L"de", L"el", L"en-GB", L"en-US", L"es",
        L"es-419", L"et", L"fa", L"fi", L"fil", L"fr", L"gu", L"he", L"hi", L"hr", L"hu", L"id",
        L"it", L"ja", L"kn", L"ko", L"lt", L"lv", L"ml", L"mr", L"ms", L"nb", L"nl", L"pl",
        L"pt-BR", L"pt-PT", L"ro", L"ru", L"sk", L"sl", L"sr", L"sv", L"sw", L"ta", L"te", L"th",
        L"tr", L"uk", L"vi", L"zh-CN", L"zh-TW"}) {
    // Paths are relative to the runtime folder, as the box prints them: "de" becomes
    // "locales\de.pak".
    files.push_back(std::wstring(L"locales\\") + code + L".pak");
  }
  return files;
}

// Fourteen files from the runtime folder itself come first, then the 53 locales, 67 lines in all.
// As above, reordering breaks the exact comparison.
std::vector<std::wstring> AllRuntimeFiles() {
  std::vector<std::wstring> files = {
      L"libcef.dll",        L"chrome_elf.dll",          L"d3dcompiler_47.dll",
      L"vk_swiftshader.dll", L"vk_swiftshader_icd.json", L"vulkan-1.dll",
      L"libEGL.dll",        L"libGLESv2.dll",           L"icudtl.dat",
      L"snapshot_blob.bin", L"v8_context_snapshot.bin", L"resources.pak",
      L"chrome_100_percent.pak", L"chrome_200_percent.pak"};
  for (const auto& f : LocaleFiles()) files.push_back(f);
  return files;
}

// Takes its list by value because the three heading lines are inserted into it; the first file
// name therefore ends up as the fourth line.
std::wstring MissingText(std::vector<std::wstring> missing) {
  missing.insert(missing.begin(), {L"CEF binaries missing !", L"", L"The missing files are :"});
  return Lines(missing);
}

std::wstring WrongVersionText(const std::wstring& found) {
  return Lines({L"Unsupported CEF version !", L"", kHint, L"", L"Expected libcef.dll version : 127.3.2.0",
                L"Found libcef.dll version : " + found});
}

// One row of the table below. Rows are filled by position, so a row that sets errorLine must also
// spell out loadsRuntime before it.
struct FailedStart {
  const char* name;
  std::function<void(const std::wstring& dir)> damage;  // applied to a copy of the runtime folder
  // A function rather than a string, so the text is built when its case runs, including those that
  // ask the system for an error message.
  std::function<std::wstring()> text;
  bool loadsRuntime = false;      // the runtime is loaded (and traces) before the refusal
  // Left empty, the case sets no expected error line in its launch options.
  std::string errorLine = "";     // the error line the refusal writes, if any
};

const FailedStart kFailedStarts[] = {
    {"locales folder missing", [](const std::wstring& d) { RemoveTree(JoinPath(d, L"locales")); },
     [] { return MissingText(LocaleFiles()); }},
    {"some files missing",
     [](const std::wstring& d) {
       // Deleted in the same order as the expected text names them, which is the order of
       // AllRuntimeFiles.
       for (const wchar_t* f : {L"icudtl.dat", L"locales\\de.pak", L"locales\\zh-TW.pak"})
         DeleteFileW(JoinPath(d, f).c_str());
     },
     [] { return MissingText({L"icudtl.dat", L"locales\\de.pak", L"locales\\zh-TW.pak"}); }},
    {"library of version 127.3.2.1",
     [](const std::wstring& d) { ReplaceFile(StandinVariant(L"v127_3_2_1"), JoinPath(d, L"libcef.dll")); },
     [] { return WrongVersionText(L"127.3.2.1"); }},
    {"library of version 128.0.0.0",
     [](const std::wstring& d) { ReplaceFile(StandinVariant(L"v128"), JoinPath(d, L"libcef.dll")); },
     [] { return WrongVersionText(L"128.0.0.0"); }},
    {"library for the other architecture",
     [](const std::wstring& d) { ReplaceFile(OtherArchLibcef(), JoinPath(d, L"libcef.dll")); },
     [] {
       // The box names the width of the library found: the other build's.
       const std::wstring bits = sizeof(void*) == 8 ? L"32" : L"64";
       // A 64-bit test build has 8-byte pointers, so bits is "32" and both places in the sentence
       // say 32.
       return Lines({L"Wrong CEF binaries !", L"",
                     L"Use the " + bits + L" bit CEF binaries with " + bits + L" bits applications only."});
     }},
    {"library that is no DLL",
     [](const std::wstring& d) { WriteTextFile(JoinPath(d, L"libcef.dll"), "not a library\r\n"); },
     [] { return Lines({L"Unsupported CEF version !", L"", kHint}); }},
    {"library that imports an absent DLL",
     [](const std::wstring& d) { ReplaceFile(StandinVariant(L"bad_import"), JoinPath(d, L"libcef.dll")); },
     [] {
       // The library file itself is present, yet the loader answers with 0x7E, which is 126,
       // ERROR_MOD_NOT_FOUND, because a DLL it depends on is absent.
       return Lines({L"Error loading libcef.dll", L"", L"Error code : 0x0000007E",
                     SystemMessage(ERROR_MOD_NOT_FOUND)});
     }},
    {"library whose version resource claims 0x7FFFFFF0 bytes",
     [](const std::wstring& d) {
       // With a size this large no version can be read, so the expected box has the hint but no
       // "Expected" and "Found" lines.
       PatchVersionEntry(JoinPath(d, L"libcef.dll"), VersionEntryField::Size, 0x7FFFFFF0u);
     },
     [] { return Lines({L"Unsupported CEF version !", L"", kHint}); }},
    {"library whose version resource lies at 0x7FFF0000",
     [](const std::wstring& d) {
       PatchVersionEntry(JoinPath(d, L"libcef.dll"), VersionEntryField::Address, 0x7FFF0000u);
     },
     [] { return Lines({L"Unsupported CEF version !", L"", kHint}); }},
    {"library without an entry point",
     [](const std::wstring& d) {
       ReplaceFile(StandinVariant(L"no_entry"), JoinPath(d, L"libcef.dll"));
     },
     [] { return Lines({L"Unsupported CEF version !", L"", kHint}); }, false,
     "TCefApplication.LoadCEFLibrary error : no entry point "},
    // It claims 127.3.2 but speaks another interface: calling it would crash.
    {"library that answers another interface hash",
     [](const std::wstring& d) { ReplaceFile(StandinVariant(L"other_hash"), JoinPath(d, L"libcef.dll")); },
     [] { return Lines({L"Unsupported CEF version !", L"", kHint}); }, true,
     "TCefApplication.LoadCEFLibrary error : API hash "},
};

// The assertion on the box guards the dereferences after it. It leaves only this function, so the
// caller carries on, and the exit code then goes unchecked.
void ExpectErrorBox(const BoxedStart& start, const std::wstring& text) {
  ASSERT_TRUE(start.box) << "no message box";
  EXPECT_EQ(start.box->title, L"Error");
  EXPECT_EQ(start.box->text, text) << Utf8(start.box->text);
  EXPECT_EQ(start.box->buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_TRUE(start.box->hasErrorIcon);
  EXPECT_EQ(start.box->owner, nullptr);
  if (!RunningOnWine()) {  // Wine ignores MB_TOPMOST
    EXPECT_TRUE(start.box->exStyle & WS_EX_TOPMOST);
  }
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(start.windowClassesBesideBox.empty()) << Utf8(start.windowClassesBesideBox.front());
  EXPECT_EQ(start.exitCode, 1);
}

// A start that a check refuses never reaches the runtime's shutdown, and
// never loads the runtime unless loaded says so.
LaunchOptions RefusedStart(const EnvVars& env = {}, bool loaded = false) {
  LaunchOptions options = StartWith(L"", env);
  options.expectShutdown = false;
  options.expectTrace = loaded;
  return options;
}

TEST(StartupChecks, EachFailureShowsItsMessageAndEndsWithCode1) {
  for (const FailedStart& c : kFailedStarts) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one case's damage out of the next.
    ScratchRuntime runtime;
    c.damage(runtime.path());
    // A fatal failure inside damage returns only from the helper, so it has to be noticed here,
    // before a start with a wrongly prepared folder. The flag covers the whole test so far: a case
    // that showed no box also ends the loop here, in the following round.
    if (HasFatalFailure()) return;
    Trace trace;
    LaunchOptions options = RefusedStart({trace.Env()}, c.loadsRuntime);
    if (!c.errorLine.empty()) options.expectedErrors = {c.errorLine};
    ExpectErrorBox(StartExpectingBox(runtime.Program(), options), c.text());
    // Checked for the two cases that do load the runtime as well: loading it must not lead to
    // handing it the process.
    EXPECT_TRUE(trace.Events("execute_process").empty()) << "the runtime was handed the process";
    EXPECT_TRUE(trace.Events("initialize").empty());
    EXPECT_TRUE(trace.Events("shutdown").empty());
  }
}

// A library that another process holds locked cannot be read; its load
// reports the sharing violation rather than a version it could not read.
TEST(StartupChecks, ALockedLibraryGetsTheLoadError) {
  ScratchRuntime runtime;
  // Share mode 0 makes every other attempt to open the file fail until this handle is closed.
  HANDLE lock = CreateFileW(runtime.File(L"libcef.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  const BoxedStart start = StartExpectingBox(runtime.Program(), RefusedStart());
  // The lock has to last for the whole start; the result already holds the box and the exit code,
  // so it can be checked afterwards.
  CloseHandle(lock);
  ExpectErrorBox(start, Lines({L"Error loading libcef.dll", L"", L"Error code : 0x00000020",
                               SystemMessage(ERROR_SHARING_VIOLATION)}));
}

TEST(StartupChecks, NoRuntimeFilesAtAllListsEveryFile) {
  ScratchDir dir;
  const std::wstring program = dir.File(L"Mirel_Relatorios.exe");
  // Only the executable is copied, so its folder holds none of the 67 files.
  ASSERT_TRUE(CopyFileW(Program().c_str(), program.c_str(), FALSE));
  ExpectErrorBox(StartExpectingBox(program, RefusedStart()), MissingText(AllRuntimeFiles()));
}

TEST(StartupChecks, WindowsOlderThan10IsRefused) {
  // Stays in force until the end of the test, so it must be declared before the start. The runtime
  // is left undamaged, which leaves the Windows version as the reason for the refusal.
  WineVersionOverride win7(L"win7");
  Trace trace;
  ExpectErrorBox(StartExpectingBox(Program(), RefusedStart({trace.Env()})),
                 Lines({L"Unsupported Windows version !", L"", L"Chromium requires Windows 10 or later."}));
  EXPECT_TRUE(trace.Events("initialize").empty());
}

}  // namespace
