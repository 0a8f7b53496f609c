// The PE reader on arbitrary files: it must never read outside the file, and
// a version resource it accepts must lie inside the file.
#include <cstdint>
#include <cstring>
#include <vector>

#include "binding/logic/pe_image.h"

using namespace binding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  // Unlike BytesOf, a read beyond the file is a fault here, not a refusal.
  const FileBytes file{size, [&bytes](uint64_t offset, uint8_t* out, size_t n) {
                         if (offset > bytes.size() || n > bytes.size() - offset) __builtin_trap();
                         if (n) std::memcpy(out, bytes.data() + offset, n);
                         return true;
                       }};
  PeMachine(file);
  if (const auto span = VersionResource(file)) {
    if (span->dataOffset > size || span->dataSize > size - span->dataOffset) __builtin_trap();
    if (span->entryOffset > size || size - span->entryOffset < 16) __builtin_trap();
    PeFileVersion(file);
  }
  FixedFileVersion(bytes);
  return 0;
}
