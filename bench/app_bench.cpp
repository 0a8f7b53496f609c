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
//
// Each round also starts the program once more with the stand-in's step times
// on (STANDIN_CEF_STEP_TIMES: the runtime's steps, on the same clock as ours)
// and start_steps.exe (the checks, the library's loading and the common
// controls library's, which no one sees from outside), and prints the start
// step by step, each step's share of the bare window's whole start: the
// program's own steps apart from the runtime's.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "common/process.h"

namespace {

constexpr DWORD kTimeoutMs = 30000;

struct Samples {
  std::vector<double> start, close, memory, helper;
  std::vector<double> created;  // start to the main window created (still hidden)
};

// The moments of one start, in ms on the bench's clock: the bench's own
// (launch, window created and shown, process ended) and the stand-in's steps.
struct Moments {
  DWORD pid = 0;
  double launched = 0, created = 0, shown = 0, ended = 0;
  std::map<std::string, double> steps;  // library_loaded, execute_process, ...
  bool Has(const char* step) const { return steps.count(step) != 0; }
  double At(const char* step) const { return steps.at(step); }
};

struct Subject {
  std::wstring exe;
  std::wstring windowArgs;  // arguments of a windowed start
  std::wstring helperArgs;  // arguments of a start that makes no window
  std::wstring windowClass;
  const wchar_t* browserArea;  // wait for a child here before measuring memory (or null)
  Samples samples;
  bool openPopup = false;  // click the page's first link (a pop-up) before the close
  Moments* moments = nullptr;  // the next run's moments, when wanted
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
  double createdMs = 0;
  HWND hwnd = bench::WaitForWindow(child, s.windowClass.c_str(), kTimeoutMs, &createdMs);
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
  if (s.moments) *s.moments = Moments{child.pid, child.startedMs, createdMs, shownMs, endedMs, {}};
  s.samples.start.push_back(shownMs - child.startedMs);
  s.samples.created.push_back(createdMs - child.startedMs);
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
  if (s.moments) *s.moments = Moments{child.pid, child.startedMs, 0, 0, endedMs, {}};
  s.samples.helper.push_back(endedMs - child.startedMs);
  return true;
}

bool RunRound(Subject& first, Subject& second) {
  return RunWindowed(first) && RunWindowed(second) && RunHelper(first) && RunHelper(second);
}

// The stand-in's step times of the process pid ("<ticks> <step>" lines), read
// and removed.
std::map<std::string, double> ReadSteps(const std::wstring& folder, DWORD pid) {
  std::map<std::string, double> steps;
  const std::wstring path = folder + L"\\" + std::to_wstring(pid) + L".txt";
  if (FILE* f = _wfopen(path.c_str(), L"r")) {
    long long ticks = 0;
    char step[64];
    while (std::fscanf(f, "%lld %63s", &ticks, step) == 2) steps.emplace(step, bench::TicksToMs(ticks));
    std::fclose(f);
  }
  DeleteFileW(path.c_str());
  return steps;
}

// The folder of step times with what is left in it (the renderers' files).
void RemoveFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*.txt").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

// One start of the program with the stand-in's step times on (they stay off
// in the rounds of the ratios), windowed or a helper; false when a step is missing.
bool RunStepped(const Subject& app, const std::wstring& folder, bool windowed, Moments* moments) {
  Subject stepped = app;
  stepped.moments = moments;
  SetEnvironmentVariableW(L"STANDIN_CEF_STEP_TIMES", folder.c_str());
  const bool ran = windowed ? RunWindowed(stepped) : RunHelper(stepped);
  SetEnvironmentVariableW(L"STANDIN_CEF_STEP_TIMES", nullptr);
  if (!ran) return false;
  moments->steps = ReadSteps(folder, moments->pid);
  std::vector<const char*> steps{"library_loaded", "execute_process", "execute_process_done"};
  if (windowed) steps.insert(steps.end(), {"initialize", "initialize_done"});
  for (const char* step : steps) {
    if (!moments->Has(step)) {
      std::fwprintf(stderr, L"no step time %hs of process %lu\n", step, moments->pid);
      return false;
    }
  }
  return true;
}

// The steps timed by start_steps.exe in a fresh process, in ms.
struct ProbeSteps {
  double checks = 0, load = 0, controls = 0;
};

bool RunProbe(const std::wstring& here, const std::wstring& runtime, const std::wstring& folder, ProbeSteps* probe) {
  const std::wstring out = folder + L"\\probe.txt";
  bench::Child child;
  if (!bench::Launch(here + L"\\start_steps.exe", L"\"" + runtime + L"\" \"" + out + L"\"", here, &child))
    return false;
  DWORD code = 1;
  const bool ended = bench::WaitForExit(&child, kTimeoutMs, &code);
  bench::Close(&child);
  bool ok = false;
  if (FILE* f = _wfopen(out.c_str(), L"r")) {
    ok = std::fscanf(f, "%lf %lf %lf", &probe->checks, &probe->load, &probe->controls) == 3;
    std::fclose(f);
  }
  DeleteFileW(out.c_str());
  if (!ended || code != 0 || !ok) std::fwprintf(stderr, L"start_steps.exe failed (exit code %lu)\n", code);
  return ended && code == 0 && ok;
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

// Every round's figures of one step.
struct StepRows {
  std::vector<double> processStart, checks, load, entry, execute, root, initialize, form, controls, show, whole;
  std::vector<double> own, runtime;  // sums of each round (own: beyond the bare window's)
  std::vector<double> helperLoaded, helperEntry, helperExecute, helperEnd;
};

void AddRound(StepRows& r, const Moments& w, const Moments& h, const ProbeSteps& probe, double bareCreated,
              double bareShown) {
  const double checks = probe.checks, load = probe.load;
  const double loaded = w.At("library_loaded") - w.launched;
  r.processStart.push_back(loaded - checks - load);
  r.checks.push_back(checks);
  r.load.push_back(load);
  r.entry.push_back(w.At("execute_process") - w.At("library_loaded"));
  r.execute.push_back(w.At("execute_process_done") - w.At("execute_process"));
  r.root.push_back(w.At("initialize") - w.At("execute_process_done"));
  r.initialize.push_back(w.At("initialize_done") - w.At("initialize"));
  r.form.push_back(w.created - w.At("initialize_done"));
  r.controls.push_back(probe.controls);
  r.show.push_back(w.shown - w.created);
  r.whole.push_back(w.shown - w.launched);
  r.own.push_back(r.processStart.back() - bareCreated + checks + r.entry.back() + r.root.back() +
                  r.form.back() + r.show.back() - (bareShown - bareCreated));
  r.runtime.push_back(load + r.execute.back() + r.initialize.back());
  r.helperLoaded.push_back(h.At("library_loaded") - h.launched);
  r.helperEntry.push_back(h.At("execute_process") - h.At("library_loaded"));
  r.helperExecute.push_back(h.At("execute_process_done") - h.At("execute_process"));
  r.helperEnd.push_back(h.ended - h.At("execute_process_done"));
}

void PrintStep(const wchar_t* what, const wchar_t* whose, const std::vector<double>& values, double base,
               const wchar_t* note = L"") {
  const double ms = bench::Median(values);
  std::wprintf(L"  %-48ls %-8ls %7.1f ms %6.1f %%  %ls\n", what, whose, ms, 100.0 * ms / base, note);
}

// The start step by step, each step's median beside the bare window's whole
// start (and the helper's steps beside the bare program's start and exit).
void PrintSteps(const StepRows& r, const Samples& bare, int runs) {
  const double bareStart = bench::Median(bare.start), bareCreated = bench::Median(bare.created);
  const double bareHelper = bench::Median(bare.helper);
  wchar_t note[96];
  std::wprintf(L"\nThe start step by step (medians of %d starts with the stand-in's step times on;"
               L" %% of the bare window's start, %.1f ms):\n", runs, bareStart);
  std::swprintf(note, 96, L"(bare: start to its window created %.1f ms)", bareCreated);
  PrintStep(L"process start (Wine, imports, C runtime, role)", L"ours", r.processStart, bareStart, note);
  PrintStep(L"runtime-file checks (bench-only build)", L"ours", r.checks, bareStart);
  PrintStep(L"loading libcef.dll and its imports (bench-only)", L"runtime", r.load, bareStart);
  PrintStep(L"entry points, interface hash", L"ours", r.entry, bareStart);
  PrintStep(L"cef_execute_process", L"runtime", r.execute, bareStart);
  PrintStep(L"private root folder, settings, first window", L"ours", r.root, bareStart,
            L"(the process's first window loads Wine's display driver)");
  PrintStep(L"cef_initialize", L"runtime", r.initialize, bareStart);
  PrintStep(L"reading the form, creating the window", L"ours", r.form, bareStart);
  std::swprintf(note, 96, L"(bare: %.1f ms)", bareStart - bareCreated);
  PrintStep(L"window created to shown (first show)", L"ours", r.show, bareStart, note);
  PrintStep(L"  of which the common controls library", L"ours", r.controls, bareStart,
            L"(bench-only; the themed buttons' classes, which the bare window has not)");
  PrintStep(L"whole start (these starts)", L"", r.whole, bareStart);
  const double own = bench::Median(r.own);
  std::wprintf(L"  %-48ls %-8ls %7.1f ms %6.1f %%  < 10 %%  %ls\n", L"the program's own steps, beyond the bare window's",
               L"ours", own, 100.0 * own / bareStart, own < 0.10 * bareStart ? L"ok" : L"OVER");
  PrintStep(L"the runtime's steps", L"runtime", r.runtime, bareStart);
  std::wprintf(L"The helper's start (%% of the bare program's start and exit, %.1f ms):\n", bareHelper);
  PrintStep(L"process start to libcef.dll loaded", L"", r.helperLoaded, bareHelper);
  PrintStep(L"entry points, interface hash", L"ours", r.helperEntry, bareHelper);
  PrintStep(L"cef_execute_process", L"runtime", r.helperExecute, bareHelper);
  PrintStep(L"its return to the process's end", L"ours", r.helperEnd, bareHelper);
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

  // The steps need the stand-in, which another program does not run.
  const bool steps = app.browserArea != nullptr;
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring stepFolder = std::wstring(temp) + L"mirel-bench-steps-" + std::to_wstring(GetCurrentProcessId());
  if (steps && !CreateDirectoryW(stepFolder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    std::fwprintf(stderr, L"cannot make %ls\n", stepFolder.c_str());
    return 2;
  }
  StepRows stepRows;
  auto stepRound = [&] {
    Moments windowed, helper;
    ProbeSteps probe;
    // The probe between the two, so that the helper does not start while the
    // windowed start's renderer is still ending (as in the rounds of the ratios).
    if (!RunStepped(app, stepFolder, true, &windowed) ||
        !RunProbe(here, FolderOf(app.exe), stepFolder, &probe) ||
        !RunStepped(app, stepFolder, false, &helper))
      return false;
    AddRound(stepRows, windowed, helper, probe, bare.samples.created.back(), bare.samples.start.back());
    return true;
  };

  // One round to warm the wineserver and the file cache; not counted.
  if (!RunRound(app, bare) || (steps && !stepRound())) return 2;
  app.samples = bare.samples = Samples{};
  stepRows = StepRows{};
  for (int i = 0; i < runs; ++i) {
    // Alternate who goes first, so neither always meets a warmer system.
    if (!(i % 2 ? RunRound(bare, app) : RunRound(app, bare))) return 2;
    if (steps && !stepRound()) return 2;
  }
  if (steps) RemoveFolder(stepFolder);

  std::wprintf(L"Mirel_Relatorios benchmark: %ls build under Wine, text-view runtime,"
               L" medians of %d runs (ratio: median of the per-run ratios)\n",
               sizeof(void*) == 8 ? L"x86_64" : L"i686", runs);
  std::wprintf(L"%-34ls %12ls %12ls %7ls   %ls\n", L"", L"program", L"bare", L"ratio", L"target");
  PrintRow(L"start to main window shown", app.samples.start, bare.samples.start, L"ms", 1.30);
  PrintRow(L"helper start (--type=renderer)", app.samples.helper, bare.samples.helper, L"ms",
           1.15);
  PrintRow(L"close request to process end", app.samples.close, bare.samples.close, L"ms", 1.20);
  PrintRow(L"peak working set", app.samples.memory, bare.samples.memory, L"MB", 1.50);
  if (steps) PrintSteps(stepRows, bare.samples, runs);
  std::fflush(stdout);
  if (!pages.empty()) return PrintPageCloses(app, bare, pages, runs);
  return 0;
}
