// Helpers of the start-up and shutdown tests.
#include "harness/startup_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace harness {
namespace {

// Wine looks up settings for a single program here by its file name, so the last part must match
// the name Program() returns.
constexpr wchar_t kAppDefaultsKey[] = L"Software\\Wine\\AppDefaults\\Mirel_Relatorios.exe";

// Windows Wine makes for a process on its own account.
bool IsWineHelperWindow(const std::wstring& cls) { return cls == L"IME" || cls == L"MSCTFIME UI"; }

}  // namespace

LaunchOptions StartWith(const std::wstring& args, const EnvVars& env) {
  LaunchOptions options;
  options.args = args;
  options.env = env;
  // Put first so that the test can override it: when Launch builds the environment, a later entry
  // of the same name replaces an earlier one.
  options.env.insert(options.env.begin(), {L"STANDIN_CEF_ENGINE", L"text"});
  return options;
}

std::vector<std::wstring> ProgramWindowClasses(DWORD pid) {
  std::vector<std::wstring> classes;
  for (HWND hwnd : TopLevelWindows(pid)) {
    std::wstring cls = ClassName(hwnd);
    // A window destroyed since it was listed has no class any more.
    if (!cls.empty() && !IsWineHelperWindow(cls)) classes.push_back(cls);
  }
  return classes;
}

// Everything about the box is read before OK is pressed, since the window is gone afterwards. If
// no box comes, the exit is still awaited and `box` stays empty; if the start fails, the result
// keeps its defaults.
BoxedStart StartExpectingBox(const std::wstring& program, const LaunchOptions& options) {
  BoxedStart result;
  auto process = Launch(program, options);
  if (!process) return result;
  result.box = WaitForMessageBox(process->pid());
  if (result.box) {
    // The box is placed above other windows while it is set up; it shows once ready.
    WaitUntil([&] { return IsWindowVisible(result.box->hwnd) != FALSE; }, 5000);
    result.box->exStyle = GetWindowLongW(result.box->hwnd, GWL_EXSTYLE);
    for (const std::wstring& cls : ProgramWindowClasses(process->pid())) {
      // "#32770" is the system's class for dialogs, message boxes included, so it is the box and
      // not a window beside it.
      if (cls != L"#32770") result.windowClassesBesideBox.push_back(cls);
    }
    PressOk(result.box->hwnd);
  }
  result.exitCode = process->WaitExit();
  return result;
}

WatchedEnd WatchUntilExit(Process& process, DWORD timeoutMs) {
  WatchedEnd result;
  // Serves as the wait's condition but also collects: each poll, about every 5 ms, adds the
  // classes not seen before. A window that comes and goes between two polls is not noted.
  auto note = [&] {
    for (const std::wstring& cls : ProgramWindowClasses(process.pid())) {
      if (std::find(result.windowClassesSeen.begin(), result.windowClassesSeen.end(), cls) ==
          result.windowClassesSeen.end())
        result.windowClassesSeen.push_back(cls);
    }
    return !process.Running();
  };
  WaitUntil(note, timeoutMs, 5);
  // Asks for no further wait: it fetches the exit code and checks the run, or gives -1 if the
  // process is still running.
  result.exitCode = process.WaitExit(0);
  return result;
}

bool RunningOnWine() {
  // Only Wine's ntdll exports this function.
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Posted, not sent, so the test does not block while the program handles the close, for example
// behind a question to the user.
void CloseAsUser(HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

std::wstring Lines(const std::vector<std::wstring>& lines) {
  std::wstring text;
  // The break goes between lines only: "a" and "b" give "a\r\nb", with none at the end.
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + lines[i];
  return text;
}

std::wstring SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the call stores a pointer to memory of its own in `buffer`, hence the
  // cast and the LocalFree. Inserts are ignored because no arguments are passed for them. A code
  // without a message gives an empty text.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n ? std::wstring(buffer, n) : L"";
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  return text;
}

// A failed ASSERT returns from this function only; the calling test goes on unless it checks for
// the failure.
void ReplaceFile(const std::wstring& source, const std::wstring& target) {
  ASSERT_TRUE(FileExists(source)) << Utf8(source);
  ASSERT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE)) << Utf8(target);
}

void WriteTextFile(const std::wstring& path, const std::string& content) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << Utf8(path);
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
}

WineVersionOverride::WineVersionOverride(const std::wstring& version) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppDefaultsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  if (!key) return;
  // The size is in bytes and counts the terminator: "win7" takes (4 + 1) * 2 = 10.
  RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                 static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// Removes the whole key, not just the version, so two overrides must not be alive at once.
WineVersionOverride::~WineVersionOverride() { RegDeleteTreeW(HKEY_CURRENT_USER, kAppDefaultsKey); }

std::vector<std::string> TracedArgs(const std::string& traceLine) {
  std::vector<std::string> args;
  std::istringstream in(TraceField(traceLine, "argv"));
  // Empty arguments in the middle are kept: "a||b" gives "a", "" and "b". An empty field gives no
  // arguments.
  for (std::string arg; std::getline(in, arg, '|');) args.push_back(arg);
  return args;
}

}  // namespace harness
