#include "binding/error_report.h"

#include <windows.h>

#include "binding/logic/startup_messages.h"
#include "base/logic/error.h"

namespace binding {

void ReportStartupFailure(const std::wstring& text, StartedBy startedBy) {
  OutputDebugStringW((text + L"\r\n").c_str());
  // A helper is started by the runtime, not the user, and never shows a window.
  if (startedBy == StartedBy::kUser) MessageBoxW(nullptr, text.c_str(), L"Error", MB_ICONERROR | MB_OK | MB_TOPMOST);
}

void ReportCaughtError(const std::wstring& operation, const std::wstring& message) {
  OutputDebugStringW((CaughtErrorLine(operation, message) + L"\r\n").c_str());
}

void ReportCurrentError(const std::wstring& operation) {
  ReportCaughtError(operation, base::CurrentErrorText());
}

bool RunGuarded(const wchar_t* operation, const std::function<bool()>& step) {
  return Guarded(operation, false, step);
}

}  // namespace binding
