// How the runtime layer tells about failures: start-up failures in a message
// box and on the debugger output, errors caught inside a step or a callback
// of the runtime on the debugger output only.
#pragma once

#include <functional>
#include <string>

namespace binding {

// The text goes to the debugger output and, when the user started the
// process, into a topmost "Error" message box with no owner; returns once the
// user confirmed it. A start of the runtime's (a helper) shows nothing.
enum class StartedBy { kUser, kRuntime };
void ReportStartupFailure(const std::wstring& text, StartedBy startedBy);

// "<operation> error : <message>" on the debugger output.
void ReportCaughtError(const std::wstring& operation, const std::wstring& message);
// The same for the error in flight; only inside a catch block.
void ReportCurrentError(const std::wstring& operation);

// Runs step; an error escaping it is reported for operation and counts as a
// failure (false).
bool RunGuarded(const wchar_t* operation, const std::function<bool()>& step);

// Runs the body of a callback the runtime makes: nothing may cross into the
// runtime, so an error is reported for operation and the safe answer returned.
template <class R, class Body>
R Guarded(const wchar_t* operation, R safe, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    try {
      ReportCurrentError(operation);
    } catch (...) {
    }
    return safe;
  }
}

template <class Body>
void Guarded(const wchar_t* operation, Body&& body) noexcept {
  Guarded(operation, 0, [&] {
    body();
    return 0;
  });
}

}  // namespace binding
