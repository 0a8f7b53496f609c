// Start of every process: role, checks, loading and start of the runtime.
#include "cefpack/runtime_object.h"

#include "cefpack/cef_library.h"
#include "cefpack/error_report.h"
#include "cefpack/logic/runtime_files.h"
#include "cefpack/logic/runtime_switches.h"
#include "cefpack/logic/startup_messages.h"
#include "cefpack/main_thread_signal.h"
#include "cefpack/runtime_checks.h"
#include "cefpack/startup_checks.h"

using cefpack::Cef;

// Drives one process from reading its arguments to a running browser runtime. StartMainProcess
// runs the steps in a fixed order: file checks, loading the library, cef_execute_process and,
// outside helpers, cef_initialize. Each step relies on the one before, and the first that fails
// leaves its mark in status_ and exitCode_. Readiness arrives later on the runtime's own thread,
// sets GlobalContextInitialized and is passed through contextReadySignal_ to the main thread,
// where the waiting callbacks run once.
TCefApplication* GlobalCEFApp = nullptr;

namespace {

// The runtime reads the arguments as an argv array that must live for the call.
class MainArgs {
 public:
  // The pointers refer to the strings held in args_, so the object must stay where it is built: a
  // copy's argv would still point into the source. argv is taken after the loop because push_back
  // may move the array.
  explicit MainArgs(std::vector<std::wstring> args) : args_(std::move(args)) {
    for (const std::wstring& a : args_) pointers_.push_back(a.c_str());
    value_.instance = GetModuleHandleW(nullptr);
    value_.argc = static_cast<int>(pointers_.size());
    value_.argv = pointers_.data();
  }
  const cef_main_args_t* get() const { return &value_; }

 private:
  std::vector<std::wstring> args_;
  std::vector<const wchar_t*> pointers_;
  cef_main_args_t value_{};
};

}  // namespace

TCefApplication::TCefApplication()
    : args_(cefpack::CommandLineArguments()), role_(cefpack::DetectProcessRole(args_)) {
  // The runtime hands opaque back unchanged, which is how the static callback finds this object
  // again.
  callbacks_.opaque = this;
  callbacks_.on_context_initialized = &TCefApplication::OnContextInitialized;
}

TCefApplication::~TCefApplication() = default;

bool TCefApplication::StartMainProcess() {
  // Only the first start gets through; a later call returns false and leaves status_ and exitCode_
  // as they are.
  if (status_ != TCefApplicationStatus::asLoading) return false;
  auto step = [this](const wchar_t* operation, const std::function<bool()>& run) {
    if (cefpack::RunGuarded(operation, run)) return true;
    status_ = TCefApplicationStatus::asError;
    exitCode_ = 1;
    return false;
  };
  if (!role_.helper && CheckCEFFiles &&
      !step(L"TCefApplication.CheckCEFFiles", [this] { return RunStartupChecks(); })) {
    return false;
  }
  if (!step(L"TCefApplication.LoadCEFLibrary", [this] { return LoadRuntime(); })) return false;
  if (!step(L"TCefApplication.ExecuteProcess", [this] { return ExecuteProcess(); })) return false;
  // False here is no failure: status_ stays asLoaded and exitCode_ holds the helper's result,
  // whereas a failed step leaves asError and 1.
  if (role_.helper) return false;  // the helper's work is done
  return step(L"TCefApplication.InitializeLibrary", [this] { return InitializeRuntime(); });
}

void TCefApplication::Fail(const std::wstring& message) {
  cefpack::ReportStartupFailure(message, ShowMessageDlg);
}

bool TCefApplication::RunStartupChecks() {
  // The runtime's files belong beside the executable, wherever it was started from.
  if (auto failure = cefpack::FailedStartupCheck(cefpack::ExecutableFolder())) {
    Fail(*failure);
    return false;
  }
  return true;
}

bool TCefApplication::LoadRuntime() {
  // By full path: a libcef.dll in the current directory must never stand in.
  const std::wstring path = cefpack::ExecutableFolder() + cefpack::kCefLibraryName;
  DWORD oldMode = 0;
  // Keeps Windows from showing its own error box when a file is missing, so that the user sees
  // just the message from Fail. The mode applies to this thread alone and is put back below.
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  library_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // Read before the error mode is restored, since that call may overwrite the last error.
  const DWORD error = GetLastError();
  SetThreadErrorMode(oldMode, nullptr);
  if (!library_) {
    Fail(cefpack::LoadErrorMessage(error, cefpack::SystemErrorText(error)));
    return false;
  }
  std::wstring missing;
  if (!cefpack::TakeCefEntryPoints(library_, &missing)) {
    cefpack::ReportCaughtError(L"TCefApplication.LoadCEFLibrary", L"no entry point " + missing);
    Fail(cefpack::MissingEntryPointMessage());
    return false;
  }
  status_ = TCefApplicationStatus::asLoaded;
  return true;
}

std::vector<std::wstring> TCefApplication::RuntimeArguments() const {
  if (role_.helper) return args_;  // a helper's arguments are the runtime's own
  std::vector<std::wstring> args = args_;
  // Guarantees an element 0 for the executable's path to go into; if the path can't be read, the
  // old value stays.
  if (args.empty()) args.emplace_back();
  wchar_t self[MAX_PATH];
  if (GetModuleFileNameW(nullptr, self, MAX_PATH)) args[0] = self;
  cefpack::SwitchSettings s;
  s.enableGpu = EnableGPU;
  s.cacheFolderGiven = !Cache.empty();
  s.disableChromeLoginPrompt = DisableChromeLoginPrompt;
  s.hideCrashRestoreBubble = HideCrashRestoreBubble;
  s.kioskPrinting = KioskPrinting;
  return cefpack::MergeSwitches(args, cefpack::AddedSwitches(s));
}

bool TCefApplication::ExecuteProcess() {
  const MainArgs mainArgs(RuntimeArguments());
  const int result = Cef().cef_execute_process(mainArgs.get(), &callbacks_);
  if (role_.helper) {
    exitCode_ = result;
    return true;
  }
  // A browser process gets -1 and goes on. Any result from 0 up means the runtime treated this
  // process as a helper, so even 0 counts as a failure and exitCode_ becomes 1.
  if (result >= 0) {
    cefpack::ReportCaughtError(L"TCefApplication.ExecuteProcess",
                               L"the runtime ended the browser process with " + std::to_wstring(result));
    return false;
  }
  return true;
}

bool TCefApplication::InitializeRuntime() {
  // The ready report comes on the runtime's thread; the main thread must be
  // able to receive it before the runtime can send it.
  contextReadySignal_ = std::make_unique<cefpack::MainThreadSignal>([this] { OnContextReadyOnMainThread(); });
  // The text pointers borrow from this object's strings; that suffices because the runtime copies
  // what it needs before cef_initialize returns.
  cef_settings_t settings{};
  settings.size = sizeof settings;
  settings.browser_subprocess_path = BrowserSubprocessPath.c_str();
  settings.single_process = SingleProcess;
  settings.multi_threaded_message_loop = MultiThreadedMessageLoop;
  settings.external_message_pump = ExternalMessagePump;
  settings.no_sandbox = NoSandbox;
  settings.cache_path = Cache.c_str();
  settings.root_cache_path = RootCache.c_str();
  settings.persist_session_cookies = PersistSessionCookies;
  settings.persist_user_preferences = PersistUserPreferences;
  settings.log_file = LogFile.c_str();
  settings.log_severity = LogSeverity;
  settings.user_agent = UserAgent.c_str();
  settings.locale = Locale.c_str();
  settings.accept_language_list = AcceptLanguageList.c_str();
  settings.command_line_args_disabled = CommandLineArgsDisabled;
  const MainArgs mainArgs(RuntimeArguments());
  if (!Cef().cef_initialize(mainArgs.get(), &settings, &callbacks_)) {
    // No message for the user here: the program simply ends.
    cefpack::ReportCaughtError(L"TCefApplication.InitializeLibrary", L"cef_initialize failed");
    return false;
  }
  // ShutDown calls cef_shutdown only in this state, so it is set only once cef_initialize has
  // succeeded.
  status_ = TCefApplicationStatus::asInitialized;
  return true;
}

void CEF_RUNTIME_CALL TCefApplication::OnContextInitialized(void* opaque) {
  auto* self = static_cast<TCefApplication*>(opaque);
  // Stored before the signal: a waiter such as TChromium::CreateBrowser tests this flag and would
  // merely queue itself again if it were still false. In a helper no signal object exists, hence
  // the test below.
  self->GlobalContextInitialized.store(true);
  if (self->contextReadySignal_) self->contextReadySignal_->Signal();
}

// Keeps at most one callback per key: two CreateBrowser calls before readiness leave one entry,
// the later one, at the end of the queue.
void TCefApplication::WhenContextReady(const void* key, std::function<void()> fn) {
  ForgetContextReady(key);
  contextReadyWaiters_.emplace_back(key, std::move(fn));
}

void TCefApplication::ForgetContextReady(const void* key) {
  std::erase_if(contextReadyWaiters_, [key](const auto& waiter) { return waiter.first == key; });
}

void TCefApplication::OnContextReadyOnMainThread() {
  // The list is moved out first because a waiter may register or forget entries while it runs,
  // which would invalidate a loop over the member itself.
  auto waiters = std::move(contextReadyWaiters_);
  contextReadyWaiters_.clear();
  for (auto& waiter : waiters) {
    cefpack::RunGuarded(L"TCefApplication.ContextInitialized", [&] {
      waiter.second();
      return true;
    });
  }
}
