/*
 * Gathers facts about the program, its files and the system through Windows calls. A failed query
 * comes back as an empty or default value, so callers must test for that before relying on a
 * result.
 */
#include "cefpack/runtime_checks.h"

#include <shellapi.h>

#include "cefpack/logic/pe_machine.h"
#include "vcl/SysUtils.h"

namespace cefpack {

std::wstring ExecutableFolder() {
  const std::wstring path = ExecutablePath();
  // Keeps the trailing separator so a file name can be appended directly: C:\App\x.exe gives
  // C:\App\. Without a separator, npos + 1 wraps to 0 and the result is empty.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A folder of that name does not count as the file.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

OsVersion RealWindowsVersion() {
  // GetVersionEx and the version helpers answer what the manifest allows;
  // RtlGetVersion reports the system itself.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW info{};
  // The size must be filled in before the call, which uses it to recognise the structure.
  info.dwOSVersionInfoSize = sizeof info;
  if (!rtlGetVersion || rtlGetVersion(&info) != 0) return {};
  return {info.dwMajorVersion, info.dwMinorVersion};
}

std::optional<FileVersion> ReadFileVersion(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return std::nullopt;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  // The pointer received here leads into data, so the numbers are copied out before that buffer
  // goes.
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
      fixedSize < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD) {
    return std::nullopt;
  }
  // Each DWORD packs two parts: 0x00010002 gives 1 and 2.
  return FileVersion{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                     HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
}

std::optional<uint16_t> ReadPeMachine(const std::wstring& path) {
  // Writing is not shared, so a file that another process has open for writing yields nothing,
  // just as a missing one does.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<uint8_t> head(kPeHeaderReadLimit);
  DWORD read = 0;
  const BOOL ok = ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  // Cut to the bytes really read, so that PeMachine checks a short file against its true length
  // and not against zero padding.
  head.resize(read);
  return PeMachine(head);
}

std::wstring SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The system allocates the buffer; the text is copied before LocalFree releases it.
  std::wstring text = n ? std::wstring(buffer, n) : L"";
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  return text;
}

std::vector<std::wstring> CommandLineArguments() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return {};
  // The array and its strings share one block, so they are copied before it is freed.
  std::vector<std::wstring> args(argv, argv + argc);
  LocalFree(argv);
  return args;
}

}  // namespace cefpack
