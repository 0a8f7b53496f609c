// The texts with which a failed start of the runtime is reported, line by line
// joined with CR LF, and the rules that decide between them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "binding/logic/pe_image.h"

namespace binding {

// The one runtime version this program is built for.
constexpr FileVersion kRequiredCefVersion{127, 3, 2, 0};

std::wstring FormatVersion(const FileVersion& v);  // "127.3.2.0"
std::wstring JoinLines(const std::vector<std::wstring>& lines);

bool IsWindows10OrLater(uint32_t major, uint32_t minor);

// The sentence that sends the user to the list of supported runtime files.
extern const wchar_t kSupportedBinariesHint[];

std::wstring MissingFilesMessage(const std::vector<std::wstring>& missing);
std::wstring UnsupportedWindowsMessage();
// found: the library's version when it could be read.
std::wstring UnsupportedVersionMessage(const std::optional<FileVersion>& found);
// Nothing when the library's machine is the expected one.
std::optional<std::wstring> MachineMessage(uint16_t expected, std::optional<uint16_t> found);
std::wstring LoadErrorMessage(uint32_t errorCode, const std::wstring& systemText);
std::wstring MissingEntryPointMessage();
// The runtime's private folder could not be made in the temporary folder.
std::wstring NoRuntimeFolderMessage(const std::wstring& tempFolder);
// "<operation> error : <message>" for an error caught inside a step.
std::wstring CaughtErrorLine(const std::wstring& operation, const std::wstring& message);

}  // namespace binding
