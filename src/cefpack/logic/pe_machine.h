// The machine type named in a PE file's header, read from the file's first
// bytes, so the check needs no loader.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace cefpack {

constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineAmd64 = 0x8664;

// How many leading bytes of the file PeMachine needs at most: the DOS header
// gives the offset of the PE header, which must lie within this many bytes.
constexpr size_t kPeHeaderReadLimit = 4096;

// The machine field of the COFF header, or nothing when the bytes are no PE file.
std::optional<uint16_t> PeMachine(const std::vector<uint8_t>& head);

}  // namespace cefpack
