// Helpers of the start-up and shutdown tests: failed starts that end in an
// "Error" message box, damaged runtime folders, the Windows version Wine
// reports to the program.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace harness {

using EnvVars = std::vector<std::pair<std::wstring, std::wstring>>;
// Launch options with arguments and environment, the rest at their defaults;
// the stand-in shows pages with its fast text view.
LaunchOptions StartWith(const std::wstring& args, const EnvVars& env = {});

// What a start that shows a message box left to see.
struct BoxedStart {
  std::optional<MessageBoxInfo> box;
  std::vector<std::wstring> windowClassesBesideBox;  // other top-level windows of the process
  int exitCode = -1;                                 // after OK was pressed
};

// Starts program, waits for its message box, notes every other window of the
// process, presses OK and waits for the end.
BoxedStart StartExpectingBox(const std::wstring& program, const LaunchOptions& options = {});

// The top-level windows of pid that the program made (Wine's own helper
// windows, such as the IME's, left out), by class name.
std::vector<std::wstring> ProgramWindowClasses(DWORD pid);

// Watches the process's windows until it ends (or timeoutMs passes): the
// classes of every window of the program seen meanwhile, and the exit code.
struct WatchedEnd {
  std::vector<std::wstring> windowClassesSeen;
  int exitCode = -1;
};
WatchedEnd WatchUntilExit(Process& process, DWORD timeoutMs = 15000);

// Runs program as its debugger would, collecting what it writes to the
// debugger output; a message box it shows is confirmed with OK.
struct DebuggedRun {
  std::vector<std::string> debugOutput;  // one entry per OutputDebugString call
  bool showedBox = false;
  int exitCode = -1;
};
// What a test does while the program runs under the debugger: during runs on
// a thread of its own once the process exists (joined before the run's end);
// onOutput sees each debugger-output line while the program waits for it.
struct DebugHooks {
  std::function<void(DWORD pid)> during;
  std::function<void(const std::string& line)> onOutput;
};
// options: args, env and what the run is expected to do, as for Launch (cwd
// and showCmd are not used); the run gets the end-of-run check when it ends.
DebuggedRun RunUnderDebugger(const std::wstring& program, const LaunchOptions& options, const DebugHooks& hooks = {});

// True under Wine, whose message boxes do not honour MB_TOPMOST.
bool RunningOnWine();

// Closes a window as its close box does (the system command SC_CLOSE).
void CloseAsUser(HWND window);

// The exact texts of a failed start.
std::wstring Lines(const std::vector<std::wstring>& lines);  // joined with CR LF
std::wstring SystemMessage(DWORD code);                      // FormatMessageW, no line break at the end

void ReplaceFile(const std::wstring& source, const std::wstring& target);
void WriteTextFile(const std::wstring& path, const std::string& content);

// While it lives, Wine reports the given Windows version ("win7") to
// Mirel_Relatorios.exe only (HKCU\Software\Wine\AppDefaults\<exe>\Version).
class WineVersionOverride {
 public:
  explicit WineVersionOverride(const std::wstring& version);
  ~WineVersionOverride();
  WineVersionOverride(const WineVersionOverride&) = delete;
  WineVersionOverride& operator=(const WineVersionOverride&) = delete;
};

// The arguments the runtime received, from the stand-in's "initialize" line.
std::vector<std::string> TracedArgs(const std::string& traceLine);

}  // namespace harness
