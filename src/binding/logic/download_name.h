// The file a download is saved as, and what the user is told when it fails.
#pragma once

#include <string>

namespace binding {

// The plain file name in the name a server suggests: no folder parts, no
// characters Windows forbids in a name, no trailing dots or blanks, no device
// name; "download" when nothing usable is left.
std::wstring SafeDownloadName(const std::wstring& suggested);

// The text of the box that reports a download that could not be saved.
std::wstring DownloadFailedText(const std::wstring& fileName);

}  // namespace binding
