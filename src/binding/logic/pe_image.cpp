/*
 * Finds the version resource of a Windows executable in its raw bytes and decodes the file
 * version. The path runs from the DOS header through the PE header, data directories and section
 * table, then down three resource levels to the data entry that locates the version bytes. Header
 * and directory fields are read through Fields, and a failed read is passed up as an empty result.
 * Two kinds of position must be kept apart: image addresses (RVAs), which the section table turns
 * into file offsets, and directory offsets, which count from the start of the resource directory.
 */
#include "binding/logic/pe_image.h"

#include <algorithm>
#include <array>

namespace binding {
namespace {

constexpr uint64_t kDosHeaderSize = 64, kPeOffsetField = 0x3C;
constexpr uint64_t kCoffHeaderSize = 20, kSectionHeaderSize = 40;
constexpr uint16_t kPe32Magic = 0x10B, kPe32PlusMagic = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kMaxSections = 96;  // the loader's own limit
constexpr uint32_t kResourceTypeVersion = 16, kVersionResourceId = 1;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr size_t kMaxVersionResource = 0xFFFF;  // its length field has 16 bits

// Little-endian fields of the file, each read checked.
class Fields {
 public:
  explicit Fields(const FileBytes& file) : file_(file) {}
  // Compares by subtraction, because offset + n could wrap around and pass for a small number.
  bool Has(uint64_t offset, uint64_t n) const { return offset <= file_.size && n <= file_.size - offset; }
  // At most 4 bytes fit the buffer. The last byte is taken first, so 4D 5A in the file reads as
  // 0x5A4D.
  std::optional<uint32_t> Read(uint64_t offset, size_t n) const {
    std::array<uint8_t, 4> b{};
    if (!Has(offset, n) || !file_.read(offset, b.data(), n)) return std::nullopt;
    uint32_t v = 0;
    for (size_t i = n; i-- > 0;) v = (v << 8) | b[i];
    return v;
  }
  std::optional<uint32_t> U16(uint64_t offset) const { return Read(offset, 2); }
  std::optional<uint32_t> U32(uint64_t offset) const { return Read(offset, 4); }

 private:
  // Only a reference: the FileBytes must outlive this object.
  const FileBytes& file_;
};

struct Section {
  uint32_t address = 0, rawSize = 0, rawOffset = 0;
};

// What the version lookup needs of the headers.
struct Headers {
  uint32_t resourceRva = 0;
  std::vector<Section> sections;
};

// The offset of "PE\0\0", wherever the DOS header points.
std::optional<uint64_t> PeHeaderOffset(const Fields& f) {
  // A failed read is an empty optional, which differs from every number, so a file too short for
  // the field is turned away by the same comparison.
  if (f.U16(0) != 0x5A4D || !f.Has(0, kDosHeaderSize)) return std::nullopt;  // "MZ"
  const auto pe = f.U32(kPeOffsetField);
  if (!pe || f.U32(*pe) != 0x00004550 || !f.Has(*pe + 4, kCoffHeaderSize)) return std::nullopt;
  return *pe;
}

// The resource directory's address from the optional header's data directories.
std::optional<uint32_t> ResourceRva(const Fields& f, uint64_t optional, uint32_t optionalSize) {
  const auto magic = f.U16(optional);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return std::nullopt;
  // The directory count lies 16 bytes further on in PE32+, whose header has wider fields. The
  // directories follow the count at 8 bytes each, so the resource entry is at 92 + 4 + 16 = 112 in
  // PE32 and at 128 in PE32+.
  const uint64_t countField = magic == kPe32Magic ? 92 : 108;
  const uint64_t entryField = countField + 4 + 8 * kResourceDirectoryIndex;
  const auto count = f.U32(optional + countField);
  // The count must exceed the index for the entry to exist, and the entry must end within the
  // optional header: a PE32 header needs at least 120 bytes.
  if (!count || *count <= kResourceDirectoryIndex || entryField + 8 > optionalSize) return std::nullopt;
  const auto rva = f.U32(optional + entryField);
  if (!rva || *rva == 0) return std::nullopt;
  return rva;
}

std::optional<Headers> ReadHeaders(const Fields& f) {
  const auto pe = PeHeaderOffset(f);
  if (!pe) return std::nullopt;
  // Both offsets include the 4 signature bytes: the section count is at 2 and the optional
  // header's size at 16 within the COFF header.
  const auto sectionCount = f.U16(*pe + 6), optionalSize = f.U16(*pe + 20);
  if (!sectionCount || !optionalSize || *sectionCount > kMaxSections) return std::nullopt;
  const uint64_t optional = *pe + 4 + kCoffHeaderSize;
  const auto rva = ResourceRva(f, optional, *optionalSize);
  if (!rva) return std::nullopt;
  Headers headers{*rva, {}};
  // The section table starts where the declared size of the optional header ends, whatever its
  // magic number says.
  const uint64_t table = optional + *optionalSize;
  for (uint32_t i = 0; i < *sectionCount; ++i) {
    const uint64_t at = table + i * kSectionHeaderSize;
    const auto address = f.U32(at + 12), rawSize = f.U32(at + 16), rawOffset = f.U32(at + 20);
    if (!address || !rawSize || !rawOffset) return std::nullopt;
    headers.sections.push_back({*address, *rawSize, *rawOffset});
  }
  return headers;
}

// The section whose file data holds the address.
const Section* SectionOf(const Headers& h, uint64_t rva) {
  for (const Section& s : h.sections) {
    // Measured by the size in the file, not in memory: an address in a section's zero-filled tail
    // has no bytes to read.
    if (rva >= s.address && rva - s.address < s.rawSize) return &s;
  }
  return nullptr;
}

// The bounds within which the resource directory's tables must lie: the part
// of the resource section that the file holds.
struct ResourceArea {
  uint64_t start = 0, end = 0;  // file offsets
  bool Holds(uint64_t offset, uint64_t n) const { return offset <= end && n <= end - offset; }
};

std::optional<ResourceArea> ResourceAreaOf(const FileBytes& file, const Headers& h) {
  const Section* s = SectionOf(h, h.resourceRva);
  if (!s) return std::nullopt;
  // With a section at address 0x3000 and file offset 0x1200, a directory at address 0x3010 starts
  // at 0x1210.
  const uint64_t start = uint64_t(s->rawOffset) + (h.resourceRva - s->address);
  const uint64_t end = std::min<uint64_t>(uint64_t(s->rawOffset) + s->rawSize, file.size);
  if (start >= end) return std::nullopt;
  return ResourceArea{start, end};
}

// The OffsetToData of the entry of a resource directory table: the one with
// the given id, or the first entry when id is nothing.
std::optional<uint32_t> DirectoryEntry(const Fields& f, const ResourceArea& area, uint64_t table,
                                       std::optional<uint32_t> id) {
  constexpr uint64_t kTableHeaderSize = 16, kEntrySize = 8;
  if (!area.Holds(table, kTableHeaderSize)) return std::nullopt;
  const auto named = f.U16(table + 12), ids = f.U16(table + 14);
  if (!named || !ids) return std::nullopt;
  const uint64_t count = uint64_t(*named) + *ids;
  // The whole entry array is checked before the loop, so a false count fails at once.
  if (!area.Holds(table + kTableHeaderSize, count * kEntrySize)) return std::nullopt;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t entry = table + kTableHeaderSize + i * kEntrySize;
    const auto name = f.U32(entry);
    if (!name) return std::nullopt;
    // Named entries have the top bit set in this field, so they cannot match the small ids looked
    // for here. Without an id the first entry is taken, named or not.
    if (!id || *name == *id) return f.U32(entry + 4);
  }
  return std::nullopt;
}

// The file offset of the subdirectory table an entry points to.
std::optional<uint64_t> Subdirectory(const ResourceArea& area, std::optional<uint32_t> entry) {
  if (!entry || !(*entry & kSubdirectoryBit)) return std::nullopt;
  // Counted from the start of the resource directory, not from the table holding the entry:
  // 0x80000018 leads to start + 0x18. The result is not yet checked; DirectoryEntry does that when
  // it reads the table.
  return area.start + (*entry & ~kSubdirectoryBit);
}

}  // namespace

FileBytes BytesOf(const std::vector<uint8_t>& bytes) {
  // The reader captures the vector by reference, so the vector must outlive the returned FileBytes
  // and keep its contents.
  return {bytes.size(), [&bytes](uint64_t offset, uint8_t* out, size_t n) {
            if (offset > bytes.size() || n > bytes.size() - offset) return false;
            std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(offset), n, out);
            return true;
          }};
}

std::optional<uint16_t> PeMachine(const FileBytes& file) {
  const Fields f(file);
  const auto pe = PeHeaderOffset(f);
  if (!pe) return std::nullopt;
  // The machine type is the first COFF field, so neither sections nor resources need to be valid
  // for this answer.
  const auto machine = f.U16(*pe + 4);
  if (!machine) return std::nullopt;
  return static_cast<uint16_t>(*machine);
}

std::optional<ResourceSpan> VersionResource(const FileBytes& file) {
  const Fields f(file);
  const auto headers = ReadHeaders(f);
  if (!headers) return std::nullopt;
  const auto area = ResourceAreaOf(file, *headers);
  if (!area) return std::nullopt;
  // Three levels: type (version), name (VS_VERSION_INFO), language (the first).
  const auto names = Subdirectory(*area, DirectoryEntry(f, *area, area->start, kResourceTypeVersion));
  if (!names) return std::nullopt;
  const auto languages = Subdirectory(*area, DirectoryEntry(f, *area, *names, kVersionResourceId));
  if (!languages) return std::nullopt;
  const auto entry = DirectoryEntry(f, *area, *languages, std::nullopt);
  // At the language level the entry must be a leaf; one more subdirectory means an unexpected
  // layout.
  if (!entry || (*entry & kSubdirectoryBit)) return std::nullopt;
  const uint64_t dataEntry = area->start + *entry;
  if (!area->Holds(dataEntry, 16)) return std::nullopt;
  // Unlike the directory offsets, the data entry holds an image address, so it goes through the
  // section table again and may fall in another section.
  const auto rva = f.U32(dataEntry), size = f.U32(dataEntry + 4);
  if (!rva || !size || *size == 0) return std::nullopt;
  // The data must lie within one section's file data, and within the file.
  const Section* s = SectionOf(*headers, *rva);
  // SectionOf has ensured that the subtraction stays positive. With 0x400 bytes in the section and
  // data starting 0x100 into it, at most 0x300 bytes are accepted.
  if (!s || *size > s->rawSize - (*rva - s->address)) return std::nullopt;
  const uint64_t offset = uint64_t(s->rawOffset) + (*rva - s->address);
  if (!f.Has(offset, *size)) return std::nullopt;
  return ResourceSpan{dataEntry, offset, *size};
}

std::optional<FileVersion> FixedFileVersion(const std::vector<uint8_t>& resource) {
  // wLength, wValueLength, wType, L"VS_VERSION_INFO\0", padding to 4, then the
  // fixed part: signature, structure version, file version (MS, LS), ...
  constexpr uint64_t kKeyOffset = 6, kFixedOffset = 40, kFixedSize = 52;
  constexpr char kKey[] = "VS_VERSION_INFO";
  const FileBytes bytes = BytesOf(resource);
  const Fields f(bytes);
  const auto length = f.U16(0), valueLength = f.U16(2);
  if (!length || !valueLength || *valueLength < kFixedSize || *length < kFixedOffset + kFixedSize ||
      !f.Has(0, kFixedOffset + kFixedSize)) {
    return std::nullopt;
  }
  // sizeof counts the closing zero too: 16 characters of 2 bytes run from offset 6 to 38, and
  // padding to a multiple of 4 puts the fixed part at 40.
  for (uint64_t i = 0; i < sizeof kKey; ++i) {
    if (f.U16(kKeyOffset + 2 * i) != static_cast<uint32_t>(kKey[i])) return std::nullopt;
  }
  if (f.U32(kFixedOffset) != 0xFEEF04BDu) return std::nullopt;
  // Dereferenced without a test because the check above proved 92 bytes present, and these fields
  // end at 56.
  const uint32_t ms = *f.U32(kFixedOffset + 8), ls = *f.U32(kFixedOffset + 12);
  // Each half holds two numbers, the higher one first: 0x000A0002 gives 10 and 2.
  return FileVersion{uint16_t(ms >> 16), uint16_t(ms), uint16_t(ls >> 16), uint16_t(ls)};
}

std::optional<std::vector<uint8_t>> ReadVersionResource(const FileBytes& file, const ResourceSpan& span) {
  // The cap keeps a huge size claimed by the file from causing a huge allocation; anything beyond
  // it is left unread.
  std::vector<uint8_t> data(std::min<size_t>(span.dataSize, kMaxVersionResource));
  // The span is the caller's, so it is measured against this file again before reading.
  if (span.dataOffset > file.size || data.size() > file.size - span.dataOffset ||
      !file.read(span.dataOffset, data.data(), data.size())) {
    return std::nullopt;
  }
  return data;
}

std::optional<FileVersion> PeFileVersion(const FileBytes& file) {
  const auto span = VersionResource(file);
  if (!span) return std::nullopt;
  const auto data = ReadVersionResource(file, *span);
  if (!data) return std::nullopt;
  return FixedFileVersion(*data);
}

}  // namespace binding
