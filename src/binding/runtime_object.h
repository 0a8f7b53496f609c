// The process-wide runtime object. Every start of the executable makes one: it
// settles whether the process is the browser process (the user's start) or one
// of the runtime's helper processes ("--type=..."), checks, loads and starts
// the runtime, and at the end shuts it down.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binding/logic/process_role.h"
#include "capi/cef_capi.h"

namespace binding {
class MainThreadSignal;
}

enum class TCefApplicationStatus {
  asLoading,      // created, nothing done yet
  asLoaded,       // library loaded, entry points taken
  asInitialized,  // browser process: the runtime runs
  asShutDown,     // browser process: the runtime was shut down
  asError,        // a check or a step failed
};

class TCefApplication {
 public:
  TCefApplication();
  ~TCefApplication();
  TCefApplication(const TCefApplication&) = delete;
  TCefApplication& operator=(const TCefApplication&) = delete;

  // True only in the browser process once the runtime is initialised. In a
  // helper process the runtime does the helper's whole work inside this call.
  bool StartMainProcess();
  // Main thread, once the message loop has ended and the main window takes no
  // more input: clears GlobalCEFApp, cancels the downloads still running,
  // closes every browser and waits for the runtime to report them closed,
  // shuts the runtime down, then deletes the object.
  void Free();
  // 0 after a normal run, 1 after a failed start, a helper's own exit code.
  int ProcessExitCode() const { return exitCode_; }
  // The program's own start failed after the runtime's (no main window).
  void StartFailed() { exitCode_ = 1; }

  // Main thread: fn runs on the main thread once the runtime has reported its
  // global context ready. Only for a caller that found it not ready yet.
  void WhenContextReady(const void* key, std::function<void()> fn);
  void ForgetContextReady(const void* key);

  // What the runtime's calls on the process-wide handlers do (its threads).
  void AddSwitches(const std::wstring& processType, cef_command_line_t* commandLine);
  void ContextInitialized();

  // Set on the runtime's UI thread when its global context is ready, then true for good.
  std::atomic<bool> GlobalContextInitialized{false};

 private:
  bool RunStartupChecks();
  bool LoadRuntime();
  bool ExecuteProcess();
  bool InitializeRuntime();
  void Fail(const std::wstring& message);
  bool CheckInterface();
  void OnContextReadyOnMainThread();
  void ShutDown();
  static cef_app_t* NewApp(TCefApplication* owner);

  binding::ProcessRole role_;
  TCefApplicationStatus status_ = TCefApplicationStatus::asLoading;
  int exitCode_ = 0;
  HMODULE library_ = nullptr;
  cef_app_t* app_ = nullptr;  // our reference; the runtime takes its own
  std::wstring privateRoot_;  // the runtime's root folder of this process, removed at the end
  std::unique_ptr<binding::MainThreadSignal> contextReadySignal_;
  std::vector<std::pair<const void*, std::function<void()>>> contextReadyWaiters_;
};

extern TCefApplication* GlobalCEFApp;
