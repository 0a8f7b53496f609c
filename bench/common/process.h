// Helpers of the benchmark programs: starting a program and watching it from
// outside (its windows, its end, its memory), with a clock in milliseconds.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace bench {

// QueryPerformanceCounter in milliseconds: one clock for all processes of the
// machine, so it can be set beside times a child took with the same counter.
double NowMs();
double TicksToMs(long long ticks);

// The folder of the running benchmark program, without a trailing backslash.
std::wstring OwnFolder();
bool FileExists(const std::wstring& path);

struct Child {
  HANDLE process = nullptr;
  DWORD pid = 0;
  double startedMs = 0;  // just before CreateProcessW
};

// Starts "exe args" in the given folder; the environment is this process's.
bool Launch(const std::wstring& exe, const std::wstring& args, const std::wstring& folder,
            Child* child);
// Waits for a visible top-level window of the given class that belongs to the
// child. nullptr after timeoutMs or when the child ended first. createdMs, when
// given (and 0), gets the moment the window was first seen, still hidden or not.
HWND WaitForWindow(const Child& child, const wchar_t* className, DWORD timeoutMs,
                   double* createdMs = nullptr);
// Waits for a child window of the given class anywhere below parent.
HWND WaitForDescendant(HWND parent, const wchar_t* className, DWORD timeoutMs);
// Waits for the child's end; false after timeoutMs (the child is then killed).
bool WaitForExit(Child* child, DWORD timeoutMs, DWORD* exitCode);
// Peak working set of a running child, in bytes (0 if unknown).
size_t PeakWorkingSet(const Child& child);
void Close(Child* child);

double Median(std::vector<double> values);

}  // namespace bench
