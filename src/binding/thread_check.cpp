/*
 * Remembers one thread id as the main thread and compares later callers with it; for the UI thread
 * it asks the runtime itself. A mismatch is reported and answered with false.
 */
#include "binding/thread_check.h"

#include <windows.h>

#include <atomic>

#include "binding/cef_library.h"
#include "binding/error_report.h"

namespace binding {
namespace {

// Zero is no thread's id, so OnMainThread answers false until SetMainThread has run.
std::atomic<DWORD> g_mainThread{0};

bool Report(const wchar_t* operation, const wchar_t* expected) {
  ReportCaughtError(operation, std::wstring(L"called on the wrong thread, not on ") + expected);
  return false;
}

}  // namespace

void SetMainThread() { g_mainThread.store(GetCurrentThreadId()); }

bool OnUiThread(const wchar_t* operation) {
  // Without a running runtime there is no UI thread to be on.
  if (CefLoaded() && !CefShutDown() && Cef().cef_currently_on(TID_UI)) return true;
  return Report(operation, L"the runtime's UI thread");
}

bool OnMainThread(const wchar_t* operation) {
  if (GetCurrentThreadId() == g_mainThread.load()) return true;
  return Report(operation, L"the main thread");
}

}  // namespace binding
