// How the program reads a PE file (a Windows library or executable) without
// loading it: the PE header, found through the DOS header's pointer wherever
// in the file it lies; the machine type; and the version resource, reached by
// walking the resource directory with every offset and size checked against
// the file, so that a damaged file gives "unreadable", never a wild read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace binding {

// A file version as its version resource gives it.
struct FileVersion {
  uint16_t major = 0, minor = 0, build = 0, revision = 0;
  bool operator==(const FileVersion&) const = default;
};

constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineAmd64 = 0x8664;

// Random access to a file: read(offset, out, n) fills out with the n bytes at
// offset and says whether it could. The reader never asks beyond size.
struct FileBytes {
  uint64_t size = 0;
  std::function<bool(uint64_t offset, uint8_t* out, size_t n)> read;
};

// The bytes of a buffer as a file; the buffer must outlive the result.
FileBytes BytesOf(const std::vector<uint8_t>& bytes);

// The machine field of the COFF header, or nothing when the file is no PE file.
std::optional<uint16_t> PeMachine(const FileBytes& file);

// Where the version resource lies in the file: its data entry (the record that
// gives its address and size) and the data itself, both inside the file.
struct ResourceSpan {
  uint64_t entryOffset = 0;  // of the 16-byte data entry
  uint64_t dataOffset = 0;
  uint32_t dataSize = 0;
};
// Nothing when the file has no version resource or any part of the way to it
// lies outside the file or its section.
std::optional<ResourceSpan> VersionResource(const FileBytes& file);

// The fixed file version of a version resource's bytes (VS_VERSIONINFO with
// its fixed part), or nothing when they are no such resource.
std::optional<FileVersion> FixedFileVersion(const std::vector<uint8_t>& resource);

// The version resource read within its checked bounds (at most 64 KB, the
// most a version resource can hold).
std::optional<std::vector<uint8_t>> ReadVersionResource(const FileBytes& file, const ResourceSpan& span);

// The file version of a PE file, read entirely by the rules above.
std::optional<FileVersion> PeFileVersion(const FileBytes& file);

}  // namespace binding
