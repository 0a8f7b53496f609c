#include "runtime/failure_switches.h"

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

std::optional<int> BrowserProcessExecuteResult() {
  static const int result = EnvInt(L"STANDIN_CEF_EXECUTE_RESULT", -1);
  if (result < 0) return std::nullopt;
  return result;
}

}  // namespace standin::failures
