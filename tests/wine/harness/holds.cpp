// The time scale of the waits, and the named events that hold the stand-in
// runtime at a step until a test lets it go on.
#include <atomic>
#include <string>

#include "harness/harness.h"

namespace harness {

DWORD TimeScale() {
  static const DWORD scale = [] {
    wchar_t text[16];
    const DWORD n = GetEnvironmentVariableW(L"MIREL_TIME_SCALE", text, 16);
    // An unset variable gives n = 0 and one too long gives n >= 16; both mean 1. So do "abc",
    // which parses as 0, and 250, which is out of range.
    const long value = n > 0 && n < 16 ? wcstol(text, nullptr, 10) : 1;
    return static_cast<DWORD>(value >= 1 && value <= 100 ? value : 1);
  }();
  return scale;
}

// INFINITE must pass unscaled: times 3 it would wrap to 0xFFFFFFFD, a finite wait.
DWORD Scaled(DWORD ms) { return ms == INFINITE ? INFINITE : ms * TimeScale(); }

namespace {
std::atomic<int> holdCounter{0};
}

// The event is manual-reset and starts unsignalled, so one Release lets every waiter through and
// later ones do not stop.
Hold::Hold(const wchar_t* variable)
    : variable_(variable),
      name_(L"Local\\mirel-test-hold-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(holdCounter++) + L"-" + std::to_wstring(GetTickCount())),
      event_(CreateEventW(nullptr, TRUE, FALSE, name_.c_str())) {}

Hold::~Hold() {
  SetEvent(event_);
  CloseHandle(event_);
}

// The whole word is compared: in "pid=7 main=1 ready_held x=2" the event "ready_held" matches and
// "ready" does not.
size_t IndexOfEvent(const std::vector<std::string>& lines, const std::string& event) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t main = lines[i].find(" main=");
    if (main == std::string::npos) continue;
    const size_t start = lines[i].find(' ', main + 1);
    if (start == std::string::npos) continue;
    const size_t end = lines[i].find(' ', start + 1);
    if (lines[i].compare(start + 1, end == std::string::npos ? std::string::npos : end - start - 1, event) == 0)
      return i;
  }
  return lines.size();
}

}  // namespace harness
