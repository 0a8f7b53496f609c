#include "runtime/step_times.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "runtime/trace.h"

namespace standin {
namespace {

LONGLONG Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// Opened while the library is being loaded, before the first moment is taken,
// so that no step carries the opening.
HANDLE OpenStepFile() {
  const std::wstring folder = EnvString(L"STANDIN_CEF_STEP_TIMES");
  if (folder.empty()) return INVALID_HANDLE_VALUE;
  const std::wstring path = folder + L"\\" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  // Emptied: an earlier process with the same id may have left its file.
  return CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

void Write(LONGLONG ticks, const char* step);

const HANDLE g_file = OpenStepFile();
// The library's own start: its imports are loaded and its initialisation runs.
[[maybe_unused]] const bool g_loaded = (Write(Ticks(), "library_loaded"), true);

void Write(LONGLONG ticks, const char* step) {
  if (g_file == INVALID_HANDLE_VALUE) return;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%lld %s\n", ticks, step);
  DWORD written = 0;
  WriteFile(g_file, line, static_cast<DWORD>(n), &written, nullptr);
}

}  // namespace

void StepTime(const char* step) { Write(Ticks(), step); }

}  // namespace standin
