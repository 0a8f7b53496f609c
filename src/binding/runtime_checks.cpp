#include "binding/runtime_checks.h"

#include "base/newer_windows.h"
#include "base/scoped.h"
#include "binding/logic/pe_image.h"

namespace binding {

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

OsVersion RealWindowsVersion() {
  // GetVersionEx and the version helpers answer what the manifest allows;
  // RtlGetVersion reports the system itself.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  static const auto rtlGetVersion = base::SystemFunction<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion");
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!rtlGetVersion || rtlGetVersion(&info) != 0) return {};
  return {info.dwMajorVersion, info.dwMinorVersion};
}

namespace {

// The version as Windows reads it (nothing when it cannot, as when another
// process holds the file open for writing).
std::optional<FileVersion> WindowsFileVersion(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<BYTE> data(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return std::nullopt;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
      fixedSize < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD) {
    return std::nullopt;
  }
  return FileVersion{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                     HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
}

// The open file as the PE reader sees it.
FileBytes BytesOfFile(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) size.QuadPart = 0;
  return {static_cast<uint64_t>(size.QuadPart), [file](uint64_t offset, uint8_t* out, size_t n) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            DWORD read = 0;
            return ReadFile(file, out, static_cast<DWORD>(n), &read, &at) && read == n;
          }};
}

}  // namespace

LibraryFacts ReadLibraryFacts(const std::wstring& path) {
  // Full sharing: a library that others have open (even for writing) can
  // still be read; only an exclusive lock keeps us out.
  const base::ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  LibraryFacts facts;
  facts.opened = true;
  const FileBytes bytes = BytesOfFile(file.get());
  facts.machine = PeMachine(bytes);
  // Windows is asked only for a version resource that lies within the file:
  // a damaged one could make it read far beyond.
  if (const auto span = VersionResource(bytes)) {
    // Read from the file already open: GetFileVersionInfo maps the whole
    // library twice more (size, then data), a cost of every start.
    if (const auto data = ReadVersionResource(bytes, *span)) facts.version = FixedFileVersion(*data);
    if (!facts.version) facts.version = WindowsFileVersion(path);
  }
  return facts;
}

std::wstring SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const base::ScopedLocal<wchar_t> owned(buffer);
  return n ? std::wstring(buffer, n) : L"";
}

}  // namespace binding
