// Start-up, helper start, close and memory of Mirel_Relatorios.exe, each as a
// ratio to the bare Win32 program (bare_window.exe) measured side by side in
// the same run. Runs under Wine from build/<arch>/bench; scripts/bench.sh
// prepares the display and the prefix and starts it.
//
//   app_bench.exe [--runs N]
//   app_bench.exe [--runs N] --app other.exe --app-class CLASS --app-helper-args ARGS
//   app_bench.exe [--runs N] --start-only
//   app_bench.exe [--runs N] --pages URL
// With --pages (the address of a folder served over HTTP holding unload.html,
// a page with unload handlers, and popup.html, whose first link opens a
// pop-up), the close is also measured with each of those open.
// The second form measures another program in place of ours (to see how far
// two equal programs differ, for instance); it does not wait for a browser.
// The third measures only our program's start to its window, without the
// baseline (the i686 build's figure under 32-bit Wine, printed for information).
//
// The program runs with the stand-in runtime's text view (STANDIN_CEF_ENGINE=
// text) and opens "about:blank", so no network and no page engine weigh in.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "common/process.h"

namespace {

constexpr DWORD kTimeoutMs = 30000;

struct WindowedRun {
  double startMs = 0;  // start to the main window shown
  double closeMs = 0;  // WM_CLOSE posted to the process's end
  double peakMb = 0;   // peak working set while the window was open
};

struct Samples {
  std::vector<double> start, close, memory, helper;
};

struct Subject {
  std::wstring exe;
  std::wstring windowArgs;  // arguments of a windowed start
  std::wstring helperArgs;  // arguments of a start that makes no window
  std::wstring windowClass;
  const wchar_t* browserArea;  // wait for a child here before measuring memory (or null)
  Samples samples;
  bool openPopup = false;  // click the page's first link (a pop-up) before the close
};

// The text view's first link is clicked (as its Static reports a click) and
// the pop-up's browser window appears as a second top-level window.
bool OpenPopup(const bench::Child& child, HWND mainWindow) {
  HWND view = bench::WaitForDescendant(mainWindow, L"StandinTextView", 10000);
  const double deadline = bench::NowMs() + 10000;
  HWND link = nullptr;
  while (view && !(link = GetDlgItem(view, 1000)) && bench::NowMs() < deadline) Sleep(5);
  if (!link) return false;
  SendMessageW(view, WM_COMMAND, MAKEWPARAM(1000, STN_CLICKED), reinterpret_cast<LPARAM>(link));
  return bench::WaitForWindow(child, L"StandinBrowserWindow", 10000) != nullptr;
}

std::wstring FolderOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L"\\/"));
}

// The browser area holds the browser's window once the runtime created it: the
// program has then done all its start-up work.
void WaitForBrowser(HWND mainWindow, const wchar_t* areaClass) {
  HWND area = bench::WaitForDescendant(mainWindow, areaClass, 10000);
  const double deadline = bench::NowMs() + 10000;
  while (area && !GetWindow(area, GW_CHILD) && bench::NowMs() < deadline) Sleep(5);
}

bool RunWindowed(Subject& s) {
  bench::Child child;
  if (!bench::Launch(s.exe, s.windowArgs, FolderOf(s.exe), &child)) {
    std::fwprintf(stderr, L"cannot start %ls (error %lu)\n", s.exe.c_str(), GetLastError());
    return false;
  }
  HWND hwnd = bench::WaitForWindow(child, s.windowClass.c_str(), kTimeoutMs);
  const double shownMs = bench::NowMs();
  if (!hwnd) {
    std::fwprintf(stderr, L"%ls: no visible %ls window\n", s.exe.c_str(), s.windowClass.c_str());
    DWORD code;
    bench::WaitForExit(&child, 0, &code);
    bench::Close(&child);
    return false;
  }
  if (s.browserArea) WaitForBrowser(hwnd, s.browserArea);
  if (s.openPopup && !OpenPopup(child, hwnd)) {
    std::fwprintf(stderr, L"%ls: no pop-up opened\n", s.exe.c_str());
    bench::Close(&child);
    return false;
  }
  // Close an idle program: its start-up painting done, its queue empty.
  WaitForInputIdle(child.process, 5000);
  const size_t peak = bench::PeakWorkingSet(child);

  const double closeAt = bench::NowMs();
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  DWORD code = 0;
  const bool ended = bench::WaitForExit(&child, kTimeoutMs, &code);
  const double endedMs = bench::NowMs();
  bench::Close(&child);
  if (!ended || code != 0) {
    std::fwprintf(stderr, L"%ls: %ls after WM_CLOSE (exit code %lu)\n", s.exe.c_str(),
                  ended ? L"ended badly" : L"did not end", code);
    return false;
  }
  s.samples.start.push_back(shownMs - child.startedMs);
  s.samples.close.push_back(endedMs - closeAt);
  s.samples.memory.push_back(peak / (1024.0 * 1024.0));
  return true;
}

bool RunHelper(Subject& s) {
  bench::Child child;
  if (!bench::Launch(s.exe, s.helperArgs, FolderOf(s.exe), &child)) return false;
  DWORD code = 0;
  const bool ended = bench::WaitForExit(&child, kTimeoutMs, &code);
  const double endedMs = bench::NowMs();
  bench::Close(&child);
  if (!ended) {
    std::fwprintf(stderr, L"%ls %ls: did not end\n", s.exe.c_str(), s.helperArgs.c_str());
    return false;
  }
  s.samples.helper.push_back(endedMs - child.startedMs);
  return true;
}

bool RunRound(Subject& first, Subject& second) {
  return RunWindowed(first) && RunWindowed(second) && RunHelper(first) && RunHelper(second);
}

// The median start of the program alone, after one start that warms up.
int PrintStartOnly(Subject& app, int runs) {
  if (!RunWindowed(app)) return 2;
  app.samples = Samples{};
  for (int i = 0; i < runs; ++i) {
    if (!RunWindowed(app)) return 2;
  }
  std::wprintf(L"start to main window shown: %.1f ms (median of %d runs)\n",
               bench::Median(app.samples.start), runs);
  std::fflush(stdout);
  return 0;
}

// The ratio is the median of the ratios of each round's pair, measured one
// right after the other: the load of the machine changes between rounds far
// more than within one.
void PrintRow(const wchar_t* what, const std::vector<double>& program,
              const std::vector<double>& bare, const wchar_t* unit, double target) {
  std::vector<double> ratios;
  for (size_t i = 0; i < program.size() && i < bare.size(); ++i) {
    if (bare[i] > 0) ratios.push_back(program[i] / bare[i]);
  }
  const double p = bench::Median(program), b = bench::Median(bare);
  const double ratio = bench::Median(ratios);
  std::wprintf(L"%-34ls %9.1f %-2ls %9.1f %-2ls %7.2f   <= %.2f  %ls\n", what, p, unit, b, unit,
               ratio, target, ratio <= target ? L"ok" : L"OVER");
}

// The close with a page with unload handlers, and with a pop-up open, beside
// the bare program's close of the same rounds (the plain close is above).
int PrintPageCloses(const Subject& app, Subject bare, const std::wstring& pages, int runs) {
  Subject unload = app, popup = app;
  unload.windowArgs = pages + L"unload.html";
  popup.windowArgs = pages + L"popup.html";
  popup.openPopup = true;
  for (Subject* s : {&unload, &popup}) {
    s->samples = Samples{};
    bare.samples = Samples{};
    if (!RunWindowed(*s) || !RunWindowed(bare)) return 2;  // warm-up
    s->samples = bare.samples = Samples{};
    for (int i = 0; i < runs; ++i) {
      if (!(i % 2 ? RunWindowed(bare) && RunWindowed(*s) : RunWindowed(*s) && RunWindowed(bare))) return 2;
    }
    PrintRow(s == &unload ? L"close, page with unload handlers" : L"close, pop-up open", s->samples.close,
             bare.samples.close, L"ms", 1.20);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring here = bench::OwnFolder();
  int runs = 11;
  Subject app{here + L"\\..\\runtime\\Mirel_Relatorios.exe", L"about:blank", L"--type=renderer",
              L"TForm1", L"TCEFWindowParent", {}};
  Subject bare{here + L"\\bare_window.exe", L"", L"--exit", L"BareWindow", nullptr, {}};
  bool startOnly = false;
  std::wstring pages;
  for (int i = 1; i < argc; ++i) {
    const wchar_t* value = i + 1 < argc ? argv[i + 1] : L"";
    if (!std::wcscmp(argv[i], L"--start-only")) startOnly = true;
    else if (!std::wcscmp(argv[i], L"--runs")) runs = std::max(1, _wtoi(value)), ++i;
    else if (!std::wcscmp(argv[i], L"--app")) app.exe = value, app.browserArea = nullptr, ++i;
    else if (!std::wcscmp(argv[i], L"--app-class")) app.windowClass = value, ++i;
    else if (!std::wcscmp(argv[i], L"--app-helper-args")) app.helperArgs = value, ++i;
    else if (!std::wcscmp(argv[i], L"--pages")) pages = value, ++i;
  }
  for (const auto* s : {&app, &bare}) {
    if (!bench::FileExists(s->exe)) {
      std::fwprintf(stderr, L"missing %ls\n", s->exe.c_str());
      return 2;
    }
  }
  SetEnvironmentVariableW(L"STANDIN_CEF_ENGINE", L"text");
  if (startOnly) return PrintStartOnly(app, runs);

  // One round to warm the wineserver and the file cache; not counted.
  if (!RunRound(app, bare)) return 2;
  app.samples = bare.samples = Samples{};
  for (int i = 0; i < runs; ++i) {
    // Alternate who goes first, so neither always meets a warmer system.
    if (!(i % 2 ? RunRound(bare, app) : RunRound(app, bare))) return 2;
  }

  std::wprintf(L"Mirel_Relatorios benchmark: %ls build under Wine, text-view runtime,"
               L" medians of %d runs (ratio: median of the per-run ratios)\n",
               sizeof(void*) == 8 ? L"x86_64" : L"i686", runs);
  std::wprintf(L"%-34ls %12ls %12ls %7ls   %ls\n", L"", L"program", L"bare", L"ratio", L"target");
  PrintRow(L"start to main window shown", app.samples.start, bare.samples.start, L"ms", 1.15);
  PrintRow(L"helper start (--type=renderer)", app.samples.helper, bare.samples.helper, L"ms",
           1.15);
  PrintRow(L"close request to process end", app.samples.close, bare.samples.close, L"ms", 1.20);
  PrintRow(L"peak working set", app.samples.memory, bare.samples.memory, L"MB", 1.50);
  std::fflush(stdout);
  if (!pages.empty()) return PrintPageCloses(app, bare, pages, runs);
  return 0;
}
