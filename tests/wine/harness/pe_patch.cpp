/*
 * Reads a library into memory, has VersionResource find the version data entry, overwrites four
 * bytes there and writes the whole file back.
 */
#include "harness/pe_patch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "binding/logic/pe_image.h"
#include "harness/harness.h"

namespace harness {

void PatchVersionEntry(const std::wstring& path, VersionEntryField field, uint32_t value) {
  std::vector<uint8_t> bytes;
  {
    // The block closes the file before it is opened again for writing.
    std::ifstream in(path.c_str(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto span = binding::VersionResource(binding::BytesOf(bytes));
  ASSERT_TRUE(span) << "no version resource in " << Utf8(path);
  const uint64_t at = span->entryOffset + static_cast<uint32_t>(field);
  // Lowest byte first: 0x1234 is stored as 34 12 00 00.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << Utf8(path);
}

}  // namespace harness
