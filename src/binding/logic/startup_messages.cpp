/*
 * Composes the texts for a failed start from values the caller has already gathered. Most messages
 * are built as a list of lines, a heading first, and pass through JoinLines at the end.
 * MachineMessage also decides whether there is anything to report.
 */
#include "binding/logic/startup_messages.h"

#include <cstdio>

#include "binding/logic/pe_image.h"
#include "binding/logic/runtime_files.h"

namespace binding {

const wchar_t kSupportedBinariesHint[] =
    L"Use only the CEF binaries listed as supported in the documentation of this "
    L"program's runtime layer.";

std::wstring FormatVersion(const FileVersion& v) {
  return std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) + L"." +
         std::to_wstring(v.build) + L"." + std::to_wstring(v.revision);
}

std::wstring JoinLines(const std::vector<std::wstring>& lines) {
  std::wstring text;
  // The break goes before every line but the first, so the text doesn't end with one; an empty
  // entry shows as a blank line.
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + lines[i];
  return text;
}

bool IsWindows10OrLater(uint32_t major, uint32_t minor) {
  (void)minor;  // 10.0 is the first version that counts; every minor of 10 does
  return major >= 10;
}

std::wstring MissingFilesMessage(const std::vector<std::wstring>& missing) {
  std::vector<std::wstring> lines = {L"CEF binaries missing !"};
  // An empty list leaves only this heading.
  if (!missing.empty()) {
    lines.insert(lines.end(), {L"", L"The missing files are :"});
    lines.insert(lines.end(), missing.begin(), missing.end());
  }
  return JoinLines(lines);
}

std::wstring NoRuntimeFolderMessage(const std::wstring& tempFolder) {
  return JoinLines({L"Cannot create the browser's folder !", L"",
                    L"The temporary folder must be writable: " + tempFolder});
}

std::wstring UnsupportedWindowsMessage() {
  return JoinLines({L"Unsupported Windows version !", L"", L"Chromium requires Windows 10 or later."});
}

std::wstring UnsupportedVersionMessage(const std::optional<FileVersion>& found) {
  std::vector<std::wstring> lines = {L"Unsupported CEF version !", L"", kSupportedBinariesHint};
  // Without a readable version there is nothing to compare, so the heading and the hint stand
  // alone.
  if (found) {
    const std::wstring lib = kCefLibraryName;
    lines.insert(lines.end(), {L"", L"Expected " + lib + L" version : " + FormatVersion(kRequiredCefVersion),
                               L"Found " + lib + L" version : " + FormatVersion(*found)});
  }
  return JoinLines(lines);
}

std::optional<std::wstring> MachineMessage(uint16_t expected, std::optional<uint16_t> found) {
  // An empty found equals no machine, so a file without a readable machine type runs on to the
  // "Unknown" text.
  if (found == expected) return std::nullopt;
  if (found == kMachineAmd64 || found == kMachineI386) {
    // The number describes the library found, not this program: a 64-bit library beside a 32-bit
    // program gives "Use the 64 bit CEF binaries with 64 bits applications only."
    const std::wstring bits = *found == kMachineAmd64 ? L"64" : L"32";
    return JoinLines({L"Wrong CEF binaries !", L"",
                      L"Use the " + bits + L" bit CEF binaries with " + bits + L" bits applications only."});
  }
  return JoinLines({L"Unknown CEF binaries !", L"", kSupportedBinariesHint});
}

std::wstring LoadErrorMessage(uint32_t errorCode, const std::wstring& systemText) {
  // Eight hex digits and the terminating null; code 126 becomes 0000007E.
  wchar_t hex[9];
  std::swprintf(hex, 9, L"%08X", static_cast<unsigned>(errorCode));
  std::wstring text = systemText;
  // The emptiness test must come first, as back() on an empty string is undefined; a code without
  // a system text leaves an empty last line.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();  // the system ends its texts with a line break
  }
  return JoinLines({L"Error loading libcef.dll", L"", std::wstring(L"Error code : 0x") + hex, text});
}

std::wstring MissingEntryPointMessage() {
  return JoinLines({L"Unsupported CEF version !", L"", kSupportedBinariesHint});
}

std::wstring CaughtErrorLine(const std::wstring& operation, const std::wstring& message) {
  return operation + L" error : " + message;
}

}  // namespace binding
