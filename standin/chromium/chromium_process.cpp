#include "chromium/chromium_process.h"
#include "chromium/text.h"

#include <filesystem>
#include <string>
#include <fstream>
#include <sstream>

namespace standin::chromium {

namespace {

// Wine's own entry points, present only when we run under Wine.
using UnixSpawnFn = LONG(__cdecl*)(char* const argv[], int wait);
using UnixFileNameFn = char*(__cdecl*)(const wchar_t* dosName);

bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

UnixSpawnFn WineSpawn() {
  return reinterpret_cast<UnixSpawnFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
}

std::string UnixPath(const std::wstring& dosPath) {
  auto toUnix = reinterpret_cast<UnixFileNameFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return {};
  char* name = toUnix(dosPath.c_str());
  if (!name) return {};
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

constexpr const char* kLinuxChromium = "/usr/bin/chromium";

bool LinuxChromiumPresent() {
  // Wine maps the Unix root to drive Z: in every prefix it makes.
  DWORD attributes = GetFileAttributesW(L"Z:\\usr\\bin\\chromium");
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring RegistryAppPath(const wchar_t* exe) {
  std::wstring key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
  key += exe;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    wchar_t value[MAX_PATH];
    DWORD size = sizeof value;
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) ==
            ERROR_SUCCESS &&
        GetFileAttributesW(value) != INVALID_FILE_ATTRIBUTES)
      return value;
  }
  return {};
}

std::wstring KnownFolderInstall() {
  const wchar_t* roots[] = {L"ProgramFiles", L"ProgramFiles(x86)", L"LOCALAPPDATA"};
  const wchar_t* tails[] = {L"\\Google\\Chrome\\Application\\chrome.exe",
                            L"\\Microsoft\\Edge\\Application\\msedge.exe",
                            L"\\Chromium\\Application\\chrome.exe"};
  for (const wchar_t* root : roots) {
    wchar_t base[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(root, base, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) continue;
    for (const wchar_t* tail : tails) {
      std::wstring path = std::wstring(base) + tail;
      if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
    }
  }
  return {};
}

void RemoveTreeNative(const std::wstring& dir) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = dir + L"\\" + name;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveTreeNative(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(dir.c_str());
}

// Chromium's own temporary folder under Linux (see LaunchUnderWine), whose
// path its launcher notes in the profile.
constexpr char kTempPrefix[] = "standin-chromium-tmp.";
constexpr char kTempNote[] = "temp-folder";

// The temporary folder noted in the profile dir, if it is one of ours.
std::string NotedTempFolder(const std::wstring& dir) {
  std::ifstream in(std::filesystem::path(dir) / kTempNote, std::ios::binary);
  std::string path;
  std::getline(in, path);
  const size_t name = path.rfind('/');
  const bool ours = !path.empty() && path[0] == '/' && name != std::string::npos &&
                    path.compare(name + 1, sizeof kTempPrefix - 1, kTempPrefix) == 0 &&
                    path.find("/..") == std::string::npos;
  return ours ? path : std::string();
}

// A profile folder and the temporary folder it notes. Chromium leaves Unix
// symbolic links in its folder (its profile lock) that Windows' file calls
// cannot remove under Wine: Unix's rm can.
void RemoveProfile(const std::wstring& dir) {
  std::string unixDir = RunningUnderWine() && WineSpawn() ? UnixPath(dir) : std::string();
  if (unixDir.empty()) {
    RemoveTreeNative(dir);
    return;
  }
  std::string rm = "/bin/rm", flags = "-rf", temp = NotedTempFolder(dir);
  char* argv[] = {rm.data(), flags.data(), unixDir.data(), temp.empty() ? nullptr : temp.data(),
                  nullptr};
  WineSpawn()(argv, 1);
}

std::wstring FreshUserDataDir() {
  wchar_t temp[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, temp)) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring dir = std::wstring(temp) + L"standin-chromium-" +
                       std::to_wstring(GetCurrentProcessId()) + L"-" +
                       std::to_wstring(GetTickCount64() + attempt);
    if (CreateDirectoryW(dir.c_str(), nullptr)) return dir;
  }
  return {};
}

// Folders of earlier runs whose process was killed before it could clean up.
void RemoveAbandonedUserDataDirs() {
  wchar_t temp[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, temp)) return;
  const std::wstring prefix = L"standin-chromium-";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((std::wstring(temp) + prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = found.cFileName;
    DWORD pid = wcstoul(name.c_str() + prefix.size(), nullptr, 10);
    HANDLE owner = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (owner) {
      bool running = WaitForSingleObject(owner, 0) == WAIT_TIMEOUT;
      CloseHandle(owner);
      if (running) continue;
    }
    RemoveProfile(std::wstring(temp) + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

std::wstring FindChromiumBrowser() {
  if (RunningUnderWine() && WineSpawn() && LinuxChromiumPresent()) return Widen(kLinuxChromium);
  for (const wchar_t* exe : {L"chrome.exe", L"msedge.exe"}) {
    std::wstring path = RegistryAppPath(exe);
    if (!path.empty()) return path;
  }
  return KnownFolderInstall();
}

std::unique_ptr<ChromiumProcess> ChromiumProcess::Start(const std::vector<std::string>& extraFlags) {
  std::wstring browser = FindChromiumBrowser();
  if (browser.empty()) return nullptr;
  RemoveAbandonedUserDataDirs();
  std::unique_ptr<ChromiumProcess> process(new ChromiumProcess);
  process->exitEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  process->userDataDir_ = FreshUserDataDir();
  if (process->userDataDir_.empty()) return nullptr;
  if (!process->Launch(browser, extraFlags)) return nullptr;
  if (!process->WaitForEndpoint(30000)) return nullptr;
  return process;
}

std::string ChromiumProcess::DownloadFolderForChromium() const {
  if (RunningUnderWine() && WineSpawn()) return UnixPath(userDataDir_) + "/downloads";
  return Utf8(DownloadFolder());
}

bool ChromiumProcess::Launch(const std::wstring& browser, const std::vector<std::string>& extra) {
  // Headless and quiet: nothing of it talks to the network on its own.
  std::vector<std::string> flags = {
      "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0"};
  flags.insert(flags.end(), extra.begin(), extra.end());
  if (browser == Widen(kLinuxChromium)) return LaunchUnderWine(flags);
  return LaunchNative(browser, flags);
}

bool ChromiumProcess::LaunchUnderWine(const std::vector<std::string>& flags) {
  std::string dir = UnixPath(userDataDir_);
  if (dir.empty()) return false;
  // setpriv has the kernel send the shell TERM when the thread that started
  // it ends, that is, when our process ends, even by a kill. The shell starts
  // Chromium, notes its process id (for a forced end), ends it on TERM (also
  // a TERM that came while it was starting it) and, once Chromium has ended,
  // however it ended, removes its user-data folder: a killed program leaves
  // no profile behind. Chromium's other processes (zygote, renderers, its
  // network and storage services) outlive its first one for a moment and
  // still write into the folder, which a removal meanwhile leaves behind
  // half-emptied: it goes once no process names it any more (bounded, should
  // one of them hang). The pattern for grep is the folder with its last
  // character (a digit) in brackets, so that grep does not find itself. Run
  // by root, Chromium would raise its threads' priority above ours and starve
  // the decoding of its frames: it loses that right (where it can be taken
  // away), as for any other user. Chromium keeps its singleton's socket in a
  // folder of the temporary folder, which a forced end leaves behind: it gets
  // a temporary folder of its own, noted in the profile and removed with it
  // (short, since a socket's path is limited to 107 bytes).
  std::vector<std::string> args = {
      "/usr/bin/setpriv", "--pdeathsig", "TERM", "/bin/sh", "-c",
      "d=$1; shift; c=; t=; "
      "trap 't=1; [ -n \"$c\" ] && kill $c 2>/dev/null' TERM HUP INT; "
      "x=$(mktemp -d \"${TMPDIR:-/tmp}/" + std::string(kTempPrefix) + "XXXXXX\") && "
      "printf '%s' \"$x\" > \"$d/" + kTempNote + "\" && export TMPDIR=\"$x\"; "
      "setpriv --bounding-set -sys_nice true 2>/dev/null && set -- setpriv --bounding-set -sys_nice \"$@\"; "
      "\"$@\" >/dev/null 2>&1 </dev/null & c=$!; echo $c > \"$d/launcher.pid\"; "
      "[ -n \"$t\" ] && kill $c 2>/dev/null; "
      "while kill -0 $c 2>/dev/null; do wait $c; done; "
      "p=$(printf '%s' \"${d%?}\" | sed 's/[].[*^$\\\\]/\\\\&/g')[${d#\"${d%?}\"}]; n=0; "
      "while [ $n -lt 600 ] && grep -lz -e \"$p\" /proc/[0-9]*/cmdline 2>/dev/null | grep -qv \"^/proc/$$/\"; "
      "do n=$((n+1)); sleep 0.1; done; "
      "rm -rf \"$d\" ${x:+\"$x\"}",
      "sh", dir, kLinuxChromium};
  args.insert(args.end(), flags.begin(), flags.end());
  args.push_back("--user-data-dir=" + dir);
  args.push_back("about:blank");

  // The spawning thread waits for Chromium for its whole life: that both
  // tells us when it ends and keeps setpriv's parent alive while we run.
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  waiter_ = std::thread([this, args, started] {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    SetEvent(started);
    WineSpawn()(argv.data(), 1);
    MarkExited();
  });
  WaitForSingleObject(started, INFINITE);
  CloseHandle(started);
  return true;
}

bool ChromiumProcess::LaunchNative(const std::wstring& browser, const std::vector<std::string>& flags) {
  std::wstring commandLine = L"\"" + browser + L"\"";
  for (const auto& f : flags) commandLine += L" " + Widen(f);
  commandLine += L" \"--user-data-dir=" + userDataDir_ + L"\" about:blank";
  // A job that ends Chromium with us, even when we are killed.
  job_ = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(browser.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    return false;
  AssignProcessToJobObject(job_, pi.hProcess);
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  waiter_ = std::thread([this] {
    WaitForSingleObject(process_, INFINITE);
    MarkExited();
  });
  return true;
}

bool ChromiumProcess::WaitForEndpoint(DWORD timeoutMs) {
  std::wstring file = userDataDir_ + L"\\DevToolsActivePort";
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  // Chromium writes the file once it listens; its own exit ends the wait early.
  while (GetTickCount64() < deadline) {
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      if (auto endpoint = ParseDevToolsActivePort(text.str())) {
        endpoint_ = *endpoint;
        return true;
      }
    }
    if (WaitForSingleObject(exitEvent_, 25) == WAIT_OBJECT_0) return false;
  }
  return false;
}

void ChromiumProcess::OnExit(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(callbackLock_);
  if (exited_) {
    callback();
    return;
  }
  onExit_ = std::move(callback);
}

void ChromiumProcess::MarkExited() {
  std::function<void()> callback;
  {
    std::lock_guard<std::mutex> lock(callbackLock_);
    exited_ = true;
    callback = std::move(onExit_);
  }
  SetEvent(exitEvent_);
  if (callback) callback();
}

bool ChromiumProcess::WaitExit(DWORD timeoutMs) {
  return WaitForSingleObject(exitEvent_, timeoutMs) == WAIT_OBJECT_0;
}

void ChromiumProcess::Kill() {
  if (exited_) return;
  if (process_) {
    TerminateProcess(process_, 1);
    return;
  }
  std::ifstream in(std::filesystem::path(userDataDir_ + L"\\launcher.pid"));
  std::string pid;
  if (!(in >> pid) || pid.find_first_not_of("0123456789") != std::string::npos) return;
  std::string kill = "/bin/kill", signal = "-KILL";
  char* argv[] = {kill.data(), signal.data(), pid.data(), nullptr};
  WineSpawn()(argv, 1);
}

ChromiumProcess::~ChromiumProcess() {
  if (!WaitExit(5000)) {
    Kill();
    WaitExit(5000);
  }
  if (waiter_.joinable()) {
    if (exited_)
      waiter_.join();
    else
      waiter_.detach();
  }
  if (process_) CloseHandle(process_);
  if (job_) CloseHandle(job_);
  if (!userDataDir_.empty()) RemoveProfile(userDataDir_);
  if (exitEvent_) CloseHandle(exitEvent_);
}

}  // namespace standin::chromium
