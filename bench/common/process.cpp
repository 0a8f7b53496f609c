/*
 * Starts a child process and watches it from outside through the handle and pid that Launch stores
 * in Child. Launch has to succeed before the waits that take a Child and before the memory query,
 * and Close comes last because it gives up the handle they use. The window waits repeat an
 * enumeration until a deadline on the NowMs clock, passing a WindowQuery through LPARAM to the
 * callbacks, which write their match into it.
 */
#include "common/process.h"

#include <psapi.h>

#include <algorithm>

namespace bench {

double TicksToMs(long long ticks) {
  // The counter's frequency is fixed while the system runs, so it is asked for once. At 10,000,000
  // ticks a second this is 10,000, and 25,000 ticks become 2.5 ms.
  static const double ticksPerMs = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  return static_cast<double>(ticks) / ticksPerMs;
}

double NowMs() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return TicksToMs(now.QuadPart);
}

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  return s.substr(0, s.find_last_of(L"\\/"));
}

bool FileExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Launch(const std::wstring& exe, const std::wstring& args, const std::wstring& folder,
            Child* child) {
  // The quotes keep a program path with blanks together as argument 0 of the child.
  std::wstring cmd = L"\"" + exe + L"\"";
  if (!args.empty()) cmd += L" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  child->startedMs = NowMs();
  // CreateProcessW may write into the command line, so it gets the string's own buffer through
  // data().
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &si, &pi)) {
    return false;
  }
  // Only the process handle is kept; it stays open in Child until Close.
  CloseHandle(pi.hThread);
  child->process = pi.hProcess;
  child->pid = pi.dwProcessId;
  return true;
}

namespace {

struct WindowQuery {
  DWORD pid;
  const wchar_t* className;
  HWND found;
};

// The child's top-level window of the class, shown or not yet.
BOOL CALLBACK MatchTopLevel(HWND hwnd, LPARAM lp) {
  auto* q = reinterpret_cast<WindowQuery*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != q->pid) return TRUE;
  wchar_t cls[128];
  if (GetClassNameW(hwnd, cls, 128) && lstrcmpW(cls, q->className) == 0) {
    q->found = hwnd;
    // FALSE ends the enumeration, so the first match wins.
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK MatchChild(HWND hwnd, LPARAM lp) {
  auto* q = reinterpret_cast<WindowQuery*>(lp);
  wchar_t cls[128];
  if (GetClassNameW(hwnd, cls, 128) && lstrcmpW(cls, q->className) == 0) {
    q->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

bool Ended(const Child& child) { return WaitForSingleObject(child.process, 0) == WAIT_OBJECT_0; }

}  // namespace

HWND WaitForWindow(const Child& child, const wchar_t* className, DWORD timeoutMs, double* createdMs) {
  const double deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    // A fresh query each round, so a window seen earlier but gone since is not returned.
    WindowQuery q{child.pid, className, nullptr};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&q));
    // The test for 0 keeps the first sighting while later rounds wait for the window to become
    // visible.
    if (q.found && createdMs && *createdMs == 0) *createdMs = NowMs();
    if (q.found && IsWindowVisible(q.found)) return q.found;
    if (Ended(child)) return nullptr;
    Sleep(1);
  }
  return nullptr;
}

HWND WaitForDescendant(HWND parent, const wchar_t* className, DWORD timeoutMs) {
  const double deadline = NowMs() + timeoutMs;
  WindowQuery q{0, className, nullptr};
  while (NowMs() < deadline && IsWindow(parent)) {
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&q));
    if (q.found) return q.found;
    Sleep(5);
  }
  return nullptr;
}

bool WaitForExit(Child* child, DWORD timeoutMs, DWORD* exitCode) {
  if (WaitForSingleObject(child->process, timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(child->process, 99);
    // TerminateProcess only starts the end; this gives the process up to five seconds to be gone.
    // exitCode stays untouched on this path.
    WaitForSingleObject(child->process, 5000);
    return false;
  }
  GetExitCodeProcess(child->process, exitCode);
  return true;
}

size_t PeakWorkingSet(const Child& child) {
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  if (!GetProcessMemoryInfo(child.process, &pmc, sizeof pmc)) return 0;
  return pmc.PeakWorkingSetSize;
}

void Close(Child* child) {
  if (child->process) CloseHandle(child->process);
  // The null makes a second Close do nothing.
  child->process = nullptr;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // Sorted 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5; sorted 1, 3, 5 gives the middle value 3.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
