// What the start-up checks read from the system: the program's folder, the
// real Windows version, and the runtime library's version and machine type.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "binding/logic/startup_messages.h"

namespace binding {

bool FileExists(const std::wstring& path);

// The version Windows really runs, whatever the manifest claims (RtlGetVersion).
struct OsVersion {
  uint32_t major = 0, minor = 0;
};
OsVersion RealWindowsVersion();

// What the start-up check reads of the runtime library without loading it.
struct LibraryFacts {
  // False when the file cannot be opened (another process holds it locked):
  // then the library's load reports why, not a version check.
  bool opened = false;
  // The file version, or nothing when the version resource is missing,
  // damaged or points outside the file.
  std::optional<FileVersion> version;
  // The machine type of the PE header, or nothing for a file that is no PE file.
  std::optional<uint16_t> machine;
};
LibraryFacts ReadLibraryFacts(const std::wstring& path);

// The machine type this program was built for: the library must match it.
constexpr uint16_t OwnMachine() {
#if defined(_M_X64) || defined(__x86_64__)
  return kMachineAmd64;
#else
  return kMachineI386;
#endif
}

// The system's text for an error code, as the system gives it (with its line break).
std::wstring SystemErrorText(DWORD code);

}  // namespace binding
