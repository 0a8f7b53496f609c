// How the runtime layer tells about failures: start-up failures in a message
// box and on the debugger output, errors caught inside a step on the debugger
// output only.
#pragma once

#include <functional>
#include <string>

namespace cefpack {

// The text goes to the debugger output and, when showBox, into a topmost
// "Error" message box with no owner; returns once the user confirmed it.
void ReportStartupFailure(const std::wstring& text, bool showBox);

// "<operation> error : <message>" on the debugger output.
void ReportCaughtError(const std::wstring& operation, const std::wstring& message);

// Runs step; an error escaping it is reported for operation and counts as a
// failure (false).
bool RunGuarded(const wchar_t* operation, const std::function<bool()>& step);

}  // namespace cefpack
