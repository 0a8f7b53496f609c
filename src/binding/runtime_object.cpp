// Start of every process: role, checks, loading and start of the runtime.
#include "binding/runtime_object.h"

#include "base/command_line.h"
#include "base/exe_path.h"
#include "binding/cef_library.h"
#include "binding/cef_objects.h"
#include "binding/error_report.h"
#include "binding/logic/runtime_files.h"
#include "binding/logic/runtime_switches.h"
#include "binding/logic/startup_messages.h"
#include "binding/main_thread_signal.h"
#include "binding/private_root.h"
#include "binding/runtime_checks.h"
#include "binding/startup_checks.h"
#include "binding/thread_check.h"

using binding::Cef;

TCefApplication* GlobalCEFApp = nullptr;

// Made first thing on the main thread: it is the main thread from now on.
TCefApplication::TCefApplication()
    : role_(binding::DetectProcessRole(base::RuntimeArguments())), app_(NewApp(this)) {
  binding::SetMainThread();
}

TCefApplication::~TCefApplication() { binding::Release(app_); }

bool TCefApplication::StartMainProcess() {
  if (status_ != TCefApplicationStatus::asLoading || !binding::OnMainThread(L"TCefApplication.StartMainProcess"))
    return false;
  auto step = [this](const wchar_t* operation, const std::function<bool()>& run) {
    if (binding::RunGuarded(operation, run)) return true;
    status_ = TCefApplicationStatus::asError;
    exitCode_ = 1;
    return false;
  };
  if (!role_.helper &&
      !step(L"TCefApplication.CheckCEFFiles", [this] { return RunStartupChecks(); })) {
    return false;
  }
  if (!step(L"TCefApplication.LoadCEFLibrary", [this] { return LoadRuntime() && CheckInterface(); })) return false;
  if (!step(L"TCefApplication.ExecuteProcess", [this] { return ExecuteProcess(); })) return false;
  if (role_.helper) return false;  // the helper's work is done
  return step(L"TCefApplication.InitializeLibrary", [this] { return InitializeRuntime(); });
}

void TCefApplication::Fail(const std::wstring& message) {
  binding::ReportStartupFailure(message, role_.helper ? binding::StartedBy::kRuntime : binding::StartedBy::kUser);
}

bool TCefApplication::RunStartupChecks() {
  // The runtime's files belong beside the executable, wherever it was started from.
  if (auto failure = binding::FailedStartupCheck(base::ExecutableFolder())) {
    Fail(*failure);
    return false;
  }
  return true;
}

bool TCefApplication::LoadRuntime() {
  // By full path: a libcef.dll in the current directory must never stand in.
  const std::wstring path = base::ExecutableFolder() + binding::kCefLibraryName;
  DWORD oldMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  library_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD error = GetLastError();
  SetThreadErrorMode(oldMode, nullptr);
  if (!library_) {
    Fail(binding::LoadErrorMessage(error, binding::SystemErrorText(error)));
    return false;
  }
  std::wstring missing;
  if (!binding::TakeCefEntryPoints(library_, &missing)) {
    binding::ReportCaughtError(L"TCefApplication.LoadCEFLibrary", L"no entry point " + missing);
    Fail(binding::MissingEntryPointMessage());
    return false;
  }
  status_ = TCefApplicationStatus::asLoaded;
  return true;
}

// A library that has every entry point but answers another interface hash
// would be called with the wrong structures: refused like another version.
bool TCefApplication::CheckInterface() {
  std::wstring found;
  if (binding::CefInterfaceMatches(&found)) return true;
  binding::ReportCaughtError(L"TCefApplication.LoadCEFLibrary", L"API hash " + found);
  Fail(binding::MissingEntryPointMessage());
  return false;
}

bool TCefApplication::ExecuteProcess() {
  const cef_main_args_t mainArgs{GetModuleHandleW(nullptr)};
  binding::AddRef(app_);  // the argument's reference is the runtime's
  const int result = Cef().cef_execute_process(&mainArgs, app_, nullptr);
  if (role_.helper) {
    exitCode_ = result;
    return true;
  }
  if (result >= 0) {
    binding::ReportCaughtError(L"TCefApplication.ExecuteProcess",
                               L"the runtime ended the browser process with " + std::to_wstring(result));
    return false;
  }
  return true;
}

bool TCefApplication::InitializeRuntime() {
  // The ready report comes on the runtime's thread; the main thread must be
  // able to receive it before the runtime can send it.
  contextReadySignal_ = std::make_unique<binding::MainThreadSignal>([this] { OnContextReadyOnMainThread(); });
  using binding::CefStringView;
  // Without a folder of our own the runtime would take the shared default one
  // and its process lock: a second start, or any other program on the
  // runtime, would be refused. A private folder per process, removed at the end.
  privateRoot_ = binding::MakePrivateRoot();
  if (privateRoot_.empty()) {  // never the shared default instead
    wchar_t temp[MAX_PATH + 1] = L"";
    GetTempPathW(MAX_PATH + 1, temp);
    Fail(binding::NoRuntimeFolderMessage(temp));
    return false;
  }
  cef_settings_t settings{};
  settings.size = sizeof settings;
  // The helpers are this executable, which is not built for the sandbox.
  settings.no_sandbox = 1;
  // The runtime runs its own message loop on its UI thread; the main thread
  // keeps the program's.
  settings.multi_threaded_message_loop = 1;
  // No cache_path: the profile stays in memory and nothing of a session is kept.
  settings.root_cache_path = CefStringView(privateRoot_);
  // The program writes no log.
  settings.log_severity = LOGSEVERITY_DISABLE;
  const cef_main_args_t mainArgs{GetModuleHandleW(nullptr)};
  binding::AddRef(app_);
  if (!Cef().cef_initialize(&mainArgs, &settings, app_, nullptr)) {
    // No message for the user here: the program simply ends.
    // The runtime's reason, where it has the function (24: another process holds the root folder).
    auto getExitCode =
        reinterpret_cast<decltype(&::cef_get_exit_code)>(GetProcAddress(library_, "cef_get_exit_code"));
    const int code = getExitCode ? getExitCode() : 0;
    binding::ReportCaughtError(L"TCefApplication.InitializeLibrary",
                               code ? L"cef_initialize failed, exit code " + std::to_wstring(code)
                                    : std::wstring(L"cef_initialize failed"));
    binding::RemoveFolderTree(std::exchange(privateRoot_, std::wstring()));
    return false;
  }
  status_ = TCefApplicationStatus::asInitialized;
  return true;
}

// The browser process's command line gets the program's switches; the
// runtime replaces a switch of the same name that the user gave.
void TCefApplication::AddSwitches(const std::wstring& processType, cef_command_line_t* commandLine) {
  for (const std::wstring& name : binding::SwitchesForProcess(processType)) {
    binding::CefText text(name);
    commandLine->append_switch(commandLine, text.get());
  }
}

void TCefApplication::ContextInitialized() {
  if (!binding::OnUiThread(L"TCefApplication.OnContextInitialized")) return;
  GlobalContextInitialized.store(true);
  if (contextReadySignal_) contextReadySignal_->Signal();
}

void TCefApplication::WhenContextReady(const void* key, std::function<void()> fn) {
  if (!binding::OnMainThread(L"TCefApplication.WhenContextReady")) return;
  ForgetContextReady(key);
  contextReadyWaiters_.emplace_back(key, std::move(fn));
}

void TCefApplication::ForgetContextReady(const void* key) {
  if (!binding::OnMainThread(L"TCefApplication.ForgetContextReady")) return;
  std::erase_if(contextReadyWaiters_, [key](const auto& waiter) { return waiter.first == key; });
}

void TCefApplication::OnContextReadyOnMainThread() {
  auto waiters = std::move(contextReadyWaiters_);
  contextReadyWaiters_.clear();
  for (auto& waiter : waiters) {
    binding::RunGuarded(L"TCefApplication.ContextInitialized", [&] {
      waiter.second();
      return true;
    });
  }
}
