// The name of the runtime's private root folder of one browser process, in the
// user's temporary folder: it names its process by id and creation time, so
// that a later start can tell a folder left by an ended process from one in use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace binding {

struct PrivateRootOwner {
  uint32_t pid = 0;
  uint64_t creationTime = 0;  // the process's creation time (FILETIME units)
  bool operator==(const PrivateRootOwner&) const = default;
};

// What every such folder's name begins with (a wildcard search takes prefix + "*").
inline constexpr wchar_t kPrivateRootPrefix[] = L"Mirel_Relatorios.cef.";

std::wstring PrivateRootName(const PrivateRootOwner& owner);
// The owner a folder name names; none for any other name.
std::optional<PrivateRootOwner> PrivateRootOwnerOf(const std::wstring& name);

}  // namespace binding
