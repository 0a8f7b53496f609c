// The runtime's private root folder of this browser process (see
// logic/private_root.h): no other process, of this program or another one on
// the runtime, can hold it, and nothing of it stays after the process.
#pragma once

#include <string>

namespace binding {

// Removes the folders of ended processes, then makes this process's own
// folder; its absolute path, or empty when none could be made.
std::wstring MakePrivateRoot();
// Removes a folder with everything in it.
void RemoveFolderTree(const std::wstring& folder);

}  // namespace binding
