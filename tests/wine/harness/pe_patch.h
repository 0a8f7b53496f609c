// Damaging a copy of a library for tests: one field of its version resource's
// data entry (the record that gives the resource's address and size).
#pragma once

#include <cstdint>
#include <string>

namespace harness {

enum class VersionEntryField : uint32_t { Address = 0, Size = 4 };

// Writes value into that field of the library at path; a test failure when
// the library has no readable version resource.
void PatchVersionEntry(const std::wstring& path, VersionEntryField field, uint32_t value);

}  // namespace harness
