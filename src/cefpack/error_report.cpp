#include "cefpack/error_report.h"

#include <windows.h>

#include <exception>

#include "cefpack/logic/startup_messages.h"

namespace cefpack {
namespace {

std::wstring WideFromUtf8(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (n <= 1) return L"";
  std::wstring wide(n - 1, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
  return wide;
}

}  // namespace

void ReportStartupFailure(const std::wstring& text, bool showBox) {
  OutputDebugStringW((text + L"\r\n").c_str());
  if (showBox) MessageBoxW(nullptr, text.c_str(), L"Error", MB_ICONERROR | MB_OK | MB_TOPMOST);
}

void ReportCaughtError(const std::wstring& operation, const std::wstring& message) {
  OutputDebugStringW((CaughtErrorLine(operation, message) + L"\r\n").c_str());
}

bool RunGuarded(const wchar_t* operation, const std::function<bool()>& step) {
  try {
    return step();
  } catch (const std::exception& e) {
    ReportCaughtError(operation, WideFromUtf8(e.what()));
  } catch (...) {
    ReportCaughtError(operation, L"unknown error");
  }
  return false;
}

}  // namespace cefpack
