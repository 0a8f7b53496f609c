// The steps of the program's start that no one sees from outside the
// process, timed here in a fresh process of their own with the program's own
// code: the start-up checks of the runtime's files (compiled in from
// src/binding), the loading of libcef.dll with its imports, and, once the
// display is in use, the loading of the common controls library that the
// form's themed buttons and group box bring in. The program's own imports are
// loaded first, as they are in the program by then.
//
//   start_steps.exe <runtime folder> <file>
//     writes "<checks ms> <load ms> <common controls ms>" to file
// Run by app_bench.exe once per round; a failed step exits with 2. Under Wine
// the common controls library loads in the same time with the program's
// manifest or without it, so this build carries none.
#include <windows.h>

#include <cstdio>
#include <string>

#include "binding/startup_checks.h"
#include "common/process.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  std::wstring folder = argv[1];
  if (folder.back() != L'\\') folder += L'\\';
  for (const wchar_t* dll : {L"user32.dll", L"gdi32.dll", L"ole32.dll", L"shell32.dll", L"version.dll"}) {
    if (!LoadLibraryW(dll)) return 2;
  }
  const double start = bench::NowMs();
  const bool passed = !binding::FailedStartupCheck(folder);
  const double checked = bench::NowMs();
  const HMODULE library =
      LoadLibraryExW((folder + L"libcef.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const double loaded = bench::NowMs();
  if (!passed || !library) return 2;
  GetDesktopWindow();  // the display driver, loaded by the program's first window
  const double displayed = bench::NowMs();
  const HMODULE controls = LoadLibraryW(L"comctl32.dll");
  const double controlsLoaded = bench::NowMs();
  if (!controls) return 2;
  FILE* out = _wfopen(argv[2], L"w");
  if (!out) return 2;
  std::fprintf(out, "%.3f %.3f %.3f\n", checked - start, loaded - checked, controlsLoaded - displayed);
  return std::fclose(out) == 0 ? 0 : 2;
}
