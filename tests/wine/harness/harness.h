// Shared helpers of the integration tests: start the real program from a runtime
// folder, wait for its windows and message boxes, read the stand-in runtime's
// trace, serve pages on 127.0.0.1.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace harness {

// ---- folders -----------------------------------------------------------------

// The build folder of this test program (build/x86_64 or build/i686).
std::wstring BuildDir();
// The runtime folder: the program, the stand-in libcef.dll and its companion files.
// MIREL_RUNTIME_DIR overrides it.
std::wstring RuntimeDir();
// A stand-in library built for the other architecture (build/i686's from
// build/x86_64 and the reverse).
// MIREL_OTHER_ARCH_LIBCEF overrides it.
std::wstring OtherArchLibcef();
// <build>/standin-variants/<name>/libcef.dll
std::wstring StandinVariant(const std::wstring& name);
std::wstring JoinPath(const std::wstring& a, const std::wstring& b);
bool FileExists(const std::wstring& path);
// Deletes a folder with everything in it.
void RemoveTree(const std::wstring& dir);

// A fresh empty folder under %TEMP%, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::wstring& path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return JoinPath(path_, name); }

 private:
  std::wstring path_;
};

// Copies the whole runtime folder into dir (which must exist).
void CopyRuntimeTo(const std::wstring& dir);
// A scratch copy of the runtime folder: tests that damage it use this.
class ScratchRuntime : public ScratchDir {
 public:
  ScratchRuntime() { CopyRuntimeTo(path()); }
  std::wstring Program() const { return File(L"Mirel_Relatorios.exe"); }
};

// ---- processes ---------------------------------------------------------------

struct LaunchOptions {
  std::wstring args = {};  // appended after the quoted program path
  std::wstring cwd = {};   // empty: the program's folder
  std::vector<std::pair<std::wstring, std::wstring>> env = {};  // added to / replacing ours
  int showCmd = -1;   // STARTUPINFO wShowWindow when >= 0
  // Every run gets the stand-in's trace (a private one when env has none) and
  // the end-of-run check (RunProblems of a RunRecord) when it ends: no misuse,
  // no error line of the program, the engine env asked for, and after a
  // close a runtime shut down with every browser gone and every reference
  // given back. The fields below say what a run is expected to do otherwise.

  // A run of the browser process ends after a close with the runtime shut
  // down. False for a run that must end without cef_shutdown: a failed start,
  // a helper, the end of the session.
  bool expectShutdown = true;
  // False for a program that never loads the runtime (a probe built on the
  // window layer only): its run must leave no trace at all.
  bool expectTrace = true;
  // Problems of the trace this run is about (a test of the stand-in's own
  // reports of misuse): substrings of the problems RunProblems finds. Each
  // must be found; any other problem still fails the run.
  std::vector<std::string> expectedProblems = {};
  // The program's error lines ("<operation> error : <message>" on the
  // debugger output) this run provokes on purpose: substrings. Each must be
  // found; any other error line fails the run.
  std::vector<std::string> expectedErrors = {};
};

// How a run ended, for the checks of its trace.
enum class RunEnd {
  kShutdown,     // ended after a close: cef_shutdown with nothing left over
  kNoShutdown,   // ended without ever reaching cef_shutdown
  kKilled,       // killed by the test (what it is about): only misuse is looked for
  kLeftRunning,  // left running by the test and killed by the harness: a failure
};
// What is wrong in the trace lines of process pid (and of the renderers it
// started) for a run that ended as end says; empty when nothing is.
std::vector<std::string> RunProblems(const std::vector<std::string>& lines, DWORD pid, RunEnd end);

// Everything the end-of-run check looks at.
struct RunRecord {
  DWORD pid = 0;
  RunEnd end = RunEnd::kShutdown;
  std::vector<std::string> trace;        // the stand-in's trace, every process's lines
  std::vector<std::string> debugOutput;  // what the run's processes wrote to the debugger output
};
// What is wrong with a run launched with options: the problems of its trace
// (none at all when it must leave none), a page engine other than the one
// STANDIN_CEF_ENGINE asked for, the program's error lines, a run left to the
// harness to kill; less what options expect, plus each expected problem or
// error line that did not come. Empty when the run is clean.
std::vector<std::string> RunProblems(const RunRecord& run, const LaunchOptions& options);
// The program's error lines in its debugger output: "<operation> error : <message>",
// the operation one word (binding::CaughtErrorLine).
std::vector<std::string> ErrorLines(const std::vector<std::string>& output);
// The pids of the process pid and of the renderers it started, from its trace.
std::vector<DWORD> PidsOfRun(const std::vector<std::string>& lines, DWORD pid);

// The debugger output of the programs the tests start (without a debugger of
// their own), collected from the first launch on.
void WatchDebugOutput();
// What process pid wrote to the debugger output so far, a line per call.
std::vector<std::string> DebugOutputOf(DWORD pid);
// Forgets what earlier processes with this id wrote: Wine reuses process ids
// soon, and a new process must not inherit an old one's lines.
void ForgetDebugOutput(DWORD pid);

// A started program. Its run is checked once it is seen to end: by
// WaitExit, or by Kill when a killed process is what the test is about. A
// test ends every run it starts; one still running when the Process goes is
// killed and fails the test.
class Process {
 public:
  Process(HANDLE process, DWORD pid, std::wstring tracePath, bool ownsTrace, LaunchOptions options)
      : handle_(process), pid_(pid), tracePath_(std::move(tracePath)), ownsTrace_(ownsTrace),
        options_(std::move(options)) {}
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  DWORD pid() const { return pid_; }
  HANDLE handle() const { return handle_; }
  bool Running() const;
  // The exit code, or -1 if the process did not end within timeoutMs.
  int WaitExit(DWORD timeoutMs = 15000);
  // Ends the process from outside: for a test about a killed process only.
  void Kill();
  // What the process wrote to the debugger output: so far, or all of it once
  // its run was checked (the monitor forgets it then).
  std::vector<std::string> DebugOutput() const;

 private:
  // Fails the test when the run shows a problem for how it ended.
  void CheckRun(RunEnd end);

  HANDLE handle_;
  DWORD pid_;
  std::wstring tracePath_;
  bool ownsTrace_;
  LaunchOptions options_;
  bool checked_ = false;
  std::vector<std::string> output_;
};

// Fails the current test when the run of process pid, ended as end, is not
// clean (RunProblems). The debugger output is the monitor's, of the process
// and its renderers; debuggerOutput replaces the process's own when a
// debugger of the test read it.
// Returns what the process itself wrote to the monitor.
std::vector<std::string> CheckEndedRun(DWORD pid, RunEnd end, const std::wstring& tracePath,
                                       const LaunchOptions& options,
                                       const std::optional<std::vector<std::string>>& debuggerOutput = std::nullopt);

// Starts program with options; fails the current test (and returns null) if it can't.
std::unique_ptr<Process> Launch(const std::wstring& program, const LaunchOptions& options = {});
// The program in the shared runtime folder.
std::wstring Program();

// ---- waiting and windows -----------------------------------------------------

// The machine's time scale: MIREL_TIME_SCALE (default 1; the emulated 32-bit
// stage sets it). Every bound on a wait for something that should happen is
// scaled by it, so that a slow machine is not taken for a fault.
DWORD TimeScale();
DWORD Scaled(DWORD ms);

// Polls cond until it holds or Scaled(timeoutMs) passes. Returns its last value.
// A bound for something that should happen, never a check that it does not.
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs = 10000, DWORD stepMs = 20);

std::vector<HWND> TopLevelWindows(DWORD pid);
std::vector<HWND> ChildWindows(HWND parent);  // direct children, in Z order
std::wstring ClassName(HWND hwnd);
std::wstring WindowText(HWND hwnd);  // via WM_GETTEXT (works across processes)
// A top-level window of pid whose class is className (empty: any), or null.
HWND FindTopLevel(DWORD pid, const std::wstring& className);
HWND WaitForTopLevel(DWORD pid, const std::wstring& className, DWORD timeoutMs = 15000);
// The first descendant of parent whose class is className, or null.
HWND FindDescendant(HWND parent, const std::wstring& className);
RECT ClientRectOf(HWND hwnd);   // client rectangle (0, 0, w, h)
RECT RectInParent(HWND hwnd);   // window rectangle in its parent's client coordinates

// ---- message boxes -----------------------------------------------------------

struct MessageBoxInfo {
  HWND hwnd = nullptr;
  std::wstring title;
  std::wstring text;  // the Static with id 0xFFFF
  LONG style = 0;
  LONG exStyle = 0;
  HWND owner = nullptr;
  std::vector<std::wstring> buttons;  // texts of the Button children
  bool hasErrorIcon = false;           // a Static with SS_ICON showing the system's IDI_ERROR icon
};
// Which system icon (IDI_ERROR, IDI_WARNING, IDI_INFORMATION, IDI_QUESTION) an
// icon control of any process shows on screen, once painted; null if none
// within timeoutMs.
LPCWSTR ShownSystemIcon(HWND iconControl, DWORD timeoutMs = 5000);
// The first message box (#32770) of pid within timeoutMs.
std::optional<MessageBoxInfo> WaitForMessageBox(DWORD pid, DWORD timeoutMs = 15000);
void PressOk(HWND box);

// ---- the stand-in runtime's trace ---------------------------------------------

// A trace file in a scratch folder; Env() is the pair to pass in LaunchOptions.
class Trace {
 public:
  Trace();
  // An existing trace file (not deleted by this object).
  explicit Trace(std::wstring path) : path_(std::move(path)), owned_(false) {}
  ~Trace();
  std::pair<std::wstring, std::wstring> Env() const { return {L"STANDIN_CEF_TRACE", path_}; }
  std::vector<std::string> Lines() const;
  // Lines whose event is event.
  std::vector<std::string> Events(const std::string& event) const;
  // Waits until at least count lines of event exist (timeout scaled).
  bool WaitFor(const std::string& event, size_t count = 1, DWORD timeoutMs = 15000) const;
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
  bool owned_ = true;
};
// The event of a trace line: the word after "main=N " ("" if none).
std::string TraceEvent(const std::string& line);
// The value of key=value in a trace line ("" if absent). A value runs to the
// next " <word>=" or the end of the line.
std::string TraceField(const std::string& line, const std::string& key);

// Holds the stand-in runtime at one step until Release(): readiness
// (STANDIN_CEF_HOLD_READY, traced "ready_held"), a browser's creation
// (STANDIN_CEF_HOLD_CREATE, traced "create_held") or its shutdown
// (STANDIN_CEF_HOLD_SHUTDOWN, traced "shutdown_held"). Named events are shared by
// every process of the prefix: each hold has a name of its own. Released when
// destroyed, so that no process is left waiting.
class Hold {
 public:
  explicit Hold(const wchar_t* variable);
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  std::pair<std::wstring, std::wstring> Env() const { return {variable_, name_}; }
  void Release() const { SetEvent(event_); }

 private:
  std::wstring variable_, name_;
  HANDLE event_;
};
inline const wchar_t kHoldReady[] = L"STANDIN_CEF_HOLD_READY";
inline const wchar_t kHoldCreate[] = L"STANDIN_CEF_HOLD_CREATE";
inline const wchar_t kHoldPopup[] = L"STANDIN_CEF_HOLD_POPUP";
inline const wchar_t kHoldShutdown[] = L"STANDIN_CEF_HOLD_SHUTDOWN";

// The index of the first trace line of event (the word after "main=N"), or
// lines.size(): the order of lines is the order of events, whatever their stamps.
size_t IndexOfEvent(const std::vector<std::string>& lines, const std::string& event);

// ---- a local web server -------------------------------------------------------

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::string> headers;  // extra "Name: value" lines
  DWORD delayMs = 0;  // the answer comes this long after the request (sooner if the server stops)
  // The body goes in pieces of this many bytes, pieceDelayMs apart (0: at once).
  size_t pieceBytes = 0;
  DWORD pieceDelayMs = 0;
  // The connection is closed after this many bytes of the body, short of the
  // announced length (0: the whole body is sent).
  size_t breakAfter = 0;
  // What is sent from this byte of the body on waits for Release(path) (or the
  // server's end); 0 holds the whole answer, head included.
  std::optional<size_t> heldFrom = std::nullopt;
};

// Serves fixed responses on 127.0.0.1 at a free port, each client on a thread
// of its own (a delayed answer holds up no other).
class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  void Route(const std::string& path, HttpResponse response);
  void Page(const std::string& path, const std::string& html) { Route(path, {200, "text/html; charset=utf-8", html, {}}); }
  int port() const { return port_; }
  std::wstring Url(const std::string& path) const;
  // How many requests reached path.
  int Hits(const std::string& path) const;
  // Lets the held answers of path go on, now and from now on.
  void Release(const std::string& path);
  // hook runs on the server's thread as each request for path arrives, before
  // it is answered: a test compares the moment with what the program did then.
  void OnHit(const std::string& path, std::function<void()> hook);

 private:
  struct Impl;
  Impl* impl_;
  int port_ = 0;
};

// ---- what setup.sh installs -----------------------------------------------------

// Whether MIREL_REQUIRE_PREREQUISITES is set (scripts/test.sh sets it under CI).
bool PrerequisitesRequired();
// True when present. Else fails the current test when prerequisites are
// required, or skips it, naming what is missing and why; the caller returns:
//   if (!RequirePrerequisite(ChromiumInstalled(), "Chromium is not installed")) return;
bool RequirePrerequisite(bool present, const std::string& what,
                         std::source_location where = std::source_location::current());
// RequirePrerequisite for a run with the stand-in's page engine engine
// (STANDIN_CEF_ENGINE): the Chromium engine needs Chromium installed.
bool RequireEngine(const std::wstring& engine, std::source_location where = std::source_location::current());

// ---- the stand-in runtime's Chromium engine ------------------------------------

// Whether Debian's Chromium is installed (the engine then works).
bool ChromiumInstalled();
// How many Chromium processes (Linux ones) run for the Windows process pid;
// -1 if Linux's process list cannot be read.
int ChromiumProcessesOf(DWORD pid);

// UTF-16 <-> UTF-8
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& text);

}  // namespace harness
