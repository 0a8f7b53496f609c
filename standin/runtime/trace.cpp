#include "runtime/trace.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cwctype>
#include <mutex>

#include "logic/helper_args.h"
#include "logic/trace_format.h"

namespace standin {

std::wstring EnvString(const wchar_t* name) {
  wchar_t buffer[1024];
  DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
  if (n == 0 || n >= 1024) return L"";
  return std::wstring(buffer, n);
}

int EnvInt(const wchar_t* name, int fallback) { return ParseIntOr(EnvString(name), fallback); }

std::string Utf8(const std::wstring& text) { return ToUtf8(text); }

std::string Hex(unsigned long long value) {
  char buffer[32];
  snprintf(buffer, sizeof buffer, "%llx", value);
  return buffer;
}

static ULONGLONG ToTicks(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

static DWORD FindFirstThread() {
  DWORD pid = GetCurrentProcessId(), first = 0;
  ULONGLONG earliest = ~0ULL;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = Thread32First(snap, &entry); ok; ok = Thread32Next(snap, &entry)) {
    if (entry.th32OwnerProcessID != pid) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    FILETIME created, exited, kernel, user;
    if (GetThreadTimes(thread, &created, &exited, &kernel, &user) && ToTicks(created) < earliest) {
      earliest = ToTicks(created);
      first = entry.th32ThreadID;
    }
    CloseHandle(thread);
  }
  CloseHandle(snap);
  return first;
}

DWORD FirstThreadId() {
  static DWORD first = FindFirstThread();
  return first;
}

static long long MsSinceProcessStart() {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimeAsFileTime(&now);
  return static_cast<long long>(ToTicks(now) - ToTicks(created)) / 10000;
}

// Every process of a run appends to the same file. Under Wine an append is a
// seek to the end and a write, not one step, so two processes writing at once
// can overwrite each other's line: a mutex named for the file keeps the
// writers of all processes one at a time.
static HANDLE TraceMutex(const std::wstring& path) {
  unsigned hash = 2166136261u;
  for (wchar_t c : path) hash = (hash ^ static_cast<unsigned>(std::towlower(c))) * 16777619u;
  return CreateMutexW(nullptr, FALSE, (L"Local\\standin-trace-" + std::to_wstring(hash)).c_str());
}

static const std::wstring& TracePath() {
  static const std::wstring path = EnvString(L"STANDIN_CEF_TRACE");
  return path;
}

bool Tracing() { return !TracePath().empty(); }

void Trace(std::string_view event, const std::string& details) {
  const std::wstring& path = TracePath();
  if (path.empty()) return;
  static const HANDLE mutex = TraceMutex(path);
  std::string line = FormatTraceLine(MsSinceProcessStart(), GetCurrentProcessId(),
                                     GetCurrentThreadId(), GetCurrentThreadId() == FirstThreadId(),
                                     event, details);
  // An abandoned mutex (a writer killed) is ours all the same; a writer stuck
  // for seconds does not stop the trace.
  const bool locked = mutex && WaitForSingleObject(mutex, 5000) != WAIT_TIMEOUT;
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
  }
  if (locked) ReleaseMutex(mutex);
}

}  // namespace standin
