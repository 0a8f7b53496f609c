/*
 * Writes failure texts to the debugger output, each ended by a line break, with a message box on
 * request for start-up failures.
 */
#include "cefpack/error_report.h"

#include <windows.h>

#include <exception>

#include "cefpack/logic/startup_messages.h"
#include "vcl/SysUtils.h"

namespace cefpack {

void ReportStartupFailure(const std::wstring& text, bool showBox) {
  OutputDebugStringW((text + L"\r\n").c_str());
  if (showBox) MessageBoxW(nullptr, text.c_str(), L"Error", MB_ICONERROR | MB_OK | MB_TOPMOST);
}

void ReportCaughtError(const std::wstring& operation, const std::wstring& message) {
  OutputDebugStringW((CaughtErrorLine(operation, message) + L"\r\n").c_str());
}

void ReportCurrentError(const std::wstring& operation) {
  try {
    // Rethrows the exception being handled to learn its type. Call this from within a catch block:
    // with no exception active, the throw ends the process through std::terminate.
    throw;
  } catch (const std::exception& e) {
    ReportCaughtError(operation, WideFromUtf8(e.what()));
  } catch (...) {
    ReportCaughtError(operation, L"unknown error");
  }
}

bool RunGuarded(const wchar_t* operation, const std::function<bool()>& step) {
  return Guarded(operation, false, step);
}

}  // namespace cefpack
