/*
 * Turns environment variables into the failures a test wants. Each function keeps what it read in
 * a local static, so later changes to a variable have no effect; only RefuseTasks can change its
 * answer, by polling an event.
 */
#include "runtime/failure_switches.h"

#include <windows.h>

#include <string>

#include "runtime/trace.h"

namespace standin::failures {

bool RefuseCreateBrowser() {
  static const bool refuse = EnvInt(L"STANDIN_CEF_REFUSE_CREATE", 0) == 1;
  return refuse;
}

bool WithholdBeforeClose() {
  static const bool withhold = EnvInt(L"STANDIN_CEF_NO_BEFORE_CLOSE", 0) == 1;
  return withhold;
}

bool RunTasksOnCaller() {
  static const bool onCaller = EnvInt(L"STANDIN_CEF_TASKS_ON_CALLER", 0) == 1;
  return onCaller;
}

bool RefuseTasks() {
  // Made here if the test has not made it yet; kept open for the life of the process.
  static const HANDLE until = [] {
    const std::wstring name = EnvString(L"STANDIN_CEF_REFUSE_TASKS");
    return name.empty() ? nullptr : CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  }();
  // The zero timeout polls without blocking. The event is made manual-reset, so once signalled it
  // stays so.
  return until && WaitForSingleObject(until, 0) == WAIT_TIMEOUT;
}

bool RootFolderHeld() {
  static const bool held = EnvInt(L"STANDIN_CEF_ROOT_HELD", 0) == 1;
  return held;
}

std::optional<int> BrowserProcessExecuteResult() {
  static const int result = EnvInt(L"STANDIN_CEF_EXECUTE_RESULT", -1);
  // Negative means unset, which leaves 0 usable as a result.
  if (result < 0) return std::nullopt;
  return result;
}

}  // namespace standin::failures
