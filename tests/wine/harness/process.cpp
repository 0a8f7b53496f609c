// Starting the program with a given command line, folder, environment and show state.
#include <gtest/gtest.h>

#include <map>

#include "harness/harness.h"

namespace harness {
namespace {

// Our own environment with the overrides applied, as a CreateProcessW block.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::wstring, std::wstring>>& overrides) {
  std::map<std::wstring, std::wstring, std::less<>> vars;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
    std::wstring entry = p;
    // Starts at 1 because Windows keeps entries such as "=C:=C:\work", whose name, "=C:", itself
    // begins with an equals sign.
    size_t eq = entry.find(L'=', 1);
    if (eq != std::wstring::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : overrides) vars[name] = value;
  std::wstring result;
  for (const auto& [name, value] : vars) result += name + L"=" + value + L'\0';
  // A second null ends the block: A=1 and B=2 become "A=1\0B=2\0\0".
  result += L'\0';
  return result;
}

std::wstring FolderOf(const std::wstring& path) {
  size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? L"." : path.substr(0, cut);
}

constexpr wchar_t kTraceVariable[] = L"STANDIN_CEF_TRACE";

// The trace a run writes to: the test's own, else a private file.
std::wstring TraceOf(const LaunchOptions& options) {
  for (const auto& [name, value] : options.env)
    if (name == kTraceVariable) return value;
  return L"";
}

// The process id and the counter give each run of this test program its own file, so no run is
// judged by another's lines.
std::wstring PrivateTracePath() {
  static int counter = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return JoinPath(temp, L"mirel-run-trace-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(counter++) + L".txt");
}

}  // namespace

Process::~Process() {
  if (!checked_) {
    // The test neither saw the end nor killed it on purpose.
    if (Running()) {
      TerminateProcess(handle_, 99);
      // TerminateProcess only starts the end; the wait lets the process finish before its trace is
      // read.
      WaitForSingleObject(handle_, Scaled(10000));
      CheckRun(RunEnd::kLeftRunning);
    } else {
      CheckRun(options_.expectShutdown ? RunEnd::kShutdown : RunEnd::kNoShutdown);
    }
  }
  CloseHandle(handle_);
  // Deleted last, because CheckRun reads it. A trace file named by the test is left for the test.
  if (ownsTrace_) DeleteFileW(tracePath_.c_str());
}

void Process::CheckRun(RunEnd end) {
  if (checked_) return;
  checked_ = true;  // once per process
  // Kept here because the check makes the monitor forget this process; DebugOutput() answers from
  // this copy afterwards.
  output_ = CheckEndedRun(pid_, end, tracePath_, options_);
}

std::vector<std::string> Process::DebugOutput() const { return checked_ ? output_ : DebugOutputOf(pid_); }

// Gathers the trace and the debugger output of the process and of the helpers its trace names, and
// reports all problems as one test failure. Returns only the output of the process itself, which
// is empty when the test's own debugger read it.
std::vector<std::string> CheckEndedRun(DWORD pid, RunEnd end, const std::wstring& tracePath,
                                       const LaunchOptions& options,
                                       const std::optional<std::vector<std::string>>& debuggerOutput) {
  RunRecord run{pid, end, Trace(tracePath).Lines(), debuggerOutput.value_or(std::vector<std::string>{})};
  std::vector<std::string> own;
  for (DWORD each : PidsOfRun(run.trace, pid)) {
    // What a debugger of the test read never reached the monitor.
    if (each == pid && debuggerOutput) continue;
    const std::vector<std::string> output = DebugOutputOf(each);
    if (each == pid) own = output;
    run.debugOutput.insert(run.debugOutput.end(), output.begin(), output.end());
    ForgetDebugOutput(each);  // checked: a later process with this id starts afresh
  }
  std::string detail;
  for (const std::string& problem : RunProblems(run, options)) detail += "\n  " + problem;
  if (!detail.empty()) ADD_FAILURE() << "the run of process " << pid << " is not clean:" << detail;
  return own;
}

bool Process::Running() const { return WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT; }

// Returns -1 when the time runs out, leaving the process running and unchecked, so that a later
// wait, Kill() or the destructor can still judge the run.
int Process::WaitExit(DWORD timeoutMs) {
  if (WaitForSingleObject(handle_, Scaled(timeoutMs)) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(handle_, &code);
  CheckRun(options_.expectShutdown ? RunEnd::kShutdown : RunEnd::kNoShutdown);
  return static_cast<int>(code);
}

void Process::Kill() {
  TerminateProcess(handle_, 99);
  WaitForSingleObject(handle_, Scaled(10000));
  CheckRun(RunEnd::kKilled);  // a killed process writes no balance
}

// Returns null, with a test failure recorded, when the program cannot be started. Otherwise the
// Process owns the handle and, if the test named no trace, the private trace file.
std::unique_ptr<Process> Launch(const std::wstring& program, const LaunchOptions& options) {
  WatchDebugOutput();
  // The quotes keep a path with spaces together as the first argument.
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!options.args.empty()) commandLine += L" " + options.args;
  std::wstring cwd = options.cwd.empty() ? FolderOf(program) : options.cwd;
  std::wstring tracePath = TraceOf(options);
  bool ownsTrace = tracePath.empty();
  auto overrides = options.env;
  // The assignment inside gives the same path to the child's environment and to the Process that
  // reads the trace later.
  if (ownsTrace) overrides.push_back({kTraceVariable, tracePath = PrivateTracePath()});
  std::wstring env = EnvironmentBlock(overrides);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (options.showCmd >= 0) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(options.showCmd);
  }
  PROCESS_INFORMATION info{};
  // Wine now and then fails a start with ERROR_INTERNAL_ERROR while it is busy
  // starting or ending other processes; a second try succeeds.
  DWORD error = 0;
  // Up to three tries, 200 ms apart; any other error ends the loop at once. `error` is zero
  // afterwards only if a start succeeded.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // CreateProcessW may write into the command line, so it gets the string's own buffer, not a
    // constant. The environment is UTF-16, which the flag has to say.
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, env.data(), cwd.c_str(), &startup, &info)) {
      error = 0;
      break;
    }
    error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR) break;
    Sleep(200);
  }
  if (error != 0) {
    ADD_FAILURE() << "cannot start " << Utf8(commandLine) << ": error " << error;
    return nullptr;
  }
  // Suspended until the output of an earlier process with the same id is forgotten.
  ForgetDebugOutput(info.dwProcessId);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  return std::make_unique<Process>(info.hProcess, info.dwProcessId, tracePath, ownsTrace, options);
}

bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs, DWORD stepMs) {
  // The unsigned subtraction below stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
  // is 0x20, or 32 ms.
  const DWORD start = GetTickCount(), limit = Scaled(timeoutMs);
  for (;;) {
    if (cond()) return true;
    // One last look, for a condition that came true just as the time ran out.
    if (GetTickCount() - start >= limit) return cond();
    Sleep(stepMs);
  }
}

// The first call measures, the second converts. With the length passed explicitly no terminator is
// counted, and an empty text gives an empty string.
std::string Utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

}  // namespace harness
