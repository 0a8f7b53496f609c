// Running the program under a debugger of our own to read its debugger output.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "harness/startup_helpers.h"

namespace harness {
namespace {

// The environment of a child is ours: set the variables for the launch only.
class ScopedEnv {
 public:
  explicit ScopedEnv(const EnvVars& vars) {
    for (const auto& [name, value] : vars) {
      wchar_t old[4096];
      const DWORD n = GetEnvironmentVariableW(name.c_str(), old, 4096);
      saved_.push_back({name, n ? std::optional<std::wstring>(old) : std::nullopt});
      SetEnvironmentVariableW(name.c_str(), value.c_str());
    }
  }
  // A variable that had no value before is deleted again, because SetEnvironmentVariableW removes
  // a name when it is given null.
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
  }

 private:
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

// The text lies in the debugged process's memory, so it must be copied while that process is
// stopped at the event, before ContinueDebugEvent lets it run on. Trailing terminators and line
// ends are cut: "ready\r\n\0" comes back as "ready".
std::string ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  std::string text(info.nDebugStringLength, '\0');
  SIZE_T read = 0;
  ReadProcessMemory(process, info.lpDebugStringData, text.data(), text.size(), &read);
  text.resize(read);
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

// Windows delivers debug events only to the thread that created the process, so launch and event
// loop both stay on the calling thread. A failed start fails the test and returns an empty run.
DebuggedRun RunUnderDebugger(const std::wstring& program, const LaunchOptions& options, const DebugHooks& hooks) {
  DebuggedRun run;
  // Every run gets the stand-in's trace: a private one when env has none.
  EnvVars env = options.env;
  std::optional<Trace> ownTrace;
  auto traced = std::find_if(env.begin(), env.end(), [](const auto& v) { return v.first == L"STANDIN_CEF_TRACE"; });
  if (traced == env.end()) env.push_back(ownTrace.emplace().Env());
  // push_back may have invalidated traced, so it is read only when no private trace was added.
  const std::wstring tracePath = ownTrace ? ownTrace->path() : traced->second;
  std::wstring commandLine = L"\"" + program + L"\" " + options.args;
  const std::wstring folder = program.substr(0, program.find_last_of(L"\\/"));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  {
    // The child copies the environment inside CreateProcessW, so ours can be restored as soon as
    // this block ends.
    ScopedEnv scoped(env);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS,
                        nullptr, folder.c_str(), &startup, &info)) {
      ADD_FAILURE() << "cannot start " << Utf8(commandLine) << " under a debugger: " << GetLastError();
      return run;
    }
  }
  CloseHandle(info.hThread);
  std::thread during;
  // The loop below occupies this thread, so the hook gets one of its own, joined before the
  // return.
  if (hooks.during) during = std::thread(hooks.during, info.dwProcessId);
  const DWORD start = GetTickCount(), limit = Scaled(20000);
  // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 it is still
  // 32 ms.
  for (bool running = true; running && GetTickCount() - start < limit;) {
    DEBUG_EVENT event{};
    // A program waiting in a message box may send no events, so each 50 ms without one is used to
    // look for a box and press its OK.
    if (!WaitForDebugEvent(&event, 50)) {
      if (HWND box = FindTopLevel(info.dwProcessId, L"#32770"); box && IsWindowVisible(box)) {
        run.showedBox = true;
        PressOk(box);
      }
      continue;
    }
    // Breakpoints keep DBG_CONTINUE: the loader raises one at startup under a debugger, and the
    // program has no handler for it.
    DWORD status = DBG_CONTINUE;
    if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT) {
      run.debugOutput.push_back(ReadDebugString(info.hProcess, event.u.DebugString));
      if (hooks.onOutput) hooks.onOutput(run.debugOutput.back());
    }
    else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT && event.u.Exception.dwFirstChance &&
             event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
      status = DBG_EXCEPTION_NOT_HANDLED;  // the program's own handlers see it first
    else if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT)
      CloseHandle(event.u.CreateProcessInfo.hFile);
    else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT)
      CloseHandle(event.u.LoadDll.hFile);
    else if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
      running = false;
    // The program's threads stand still until this call. The exit event needs it too, or the
    // process handle would not be signalled below.
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  RunEnd end = options.expectShutdown ? RunEnd::kShutdown : RunEnd::kNoShutdown;
  // When the time limit ended the loop, a live process gets this last wait, then is killed and
  // reported as left running; exitCode is not set from the 99.
  if (WaitForSingleObject(info.hProcess, Scaled(5000)) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    run.exitCode = static_cast<int>(code);
  } else {
    TerminateProcess(info.hProcess, 99);
    WaitForSingleObject(info.hProcess, Scaled(10000));
    end = RunEnd::kLeftRunning;
  }
  if (during.joinable()) during.join();
  CloseHandle(info.hProcess);
  CheckEndedRun(info.dwProcessId, end, tracePath, options, run.debugOutput);
  return run;
}

}  // namespace harness
