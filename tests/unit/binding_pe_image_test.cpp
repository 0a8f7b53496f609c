/*
 * Checks the PE reader on images built in memory: the machine type, the place of the version
 * resource and the version in it. Intact files must give the fixture's own values, while damaged,
 * cut or unreadable ones must give nothing. Most tests build an image with MakePe, change some of
 * its bytes at positions the fixture reports, and read it through MachineOf and VersionOf.
 */
#include <gtest/gtest.h>

#include <functional>

#include "binding/logic/pe_image.h"
#include "fixtures/pe_fixture.h"

namespace binding {
namespace {

using fixtures::MakePe;
using fixtures::PutU16;
using fixtures::PutU32;

// Builds just enough for PeMachine: the MZ mark, the header's offset, the signature and the
// machine. The other bytes are zero, which also supplies the two zero bytes that end the
// signature.
std::vector<uint8_t> PeHead(uint32_t peOffset, uint16_t machine, size_t size = 512) {
  std::vector<uint8_t> b(size, 0);
  b[0] = 'M', b[1] = 'Z';
  // The offset is stored at 0x3C with its lowest byte first, so 0x80 becomes 80 00 00 00.
  for (int i = 0; i < 4; ++i) b[0x3C + i] = uint8_t(peOffset >> (8 * i));
  // Leaves the header out when it wouldn't fit. With offset 0x80 and size 0x84 the sum 0x86 is too
  // large, so the offset points at a header that is not there.
  if (peOffset + 6 <= size) {
    b[peOffset] = 'P', b[peOffset + 1] = 'E';
    b[peOffset + 4] = uint8_t(machine), b[peOffset + 5] = uint8_t(machine >> 8);
  }
  return b;
}

std::optional<uint16_t> MachineOf(const std::vector<uint8_t>& bytes) { return PeMachine(BytesOf(bytes)); }
std::optional<FileVersion> VersionOf(const std::vector<uint8_t>& bytes) { return PeFileVersion(BytesOf(bytes)); }

TEST(PeMachine, ReadsTheMachineOfAPeHeader) {
  EXPECT_EQ(MachineOf(PeHead(0x80, 0x014C)), std::optional<uint16_t>(0x014C));
  EXPECT_EQ(MachineOf(PeHead(0x100, 0x8664)), std::optional<uint16_t>(0x8664));
  EXPECT_EQ(MachineOf(PeHead(0x80, 0xAA64)), std::optional<uint16_t>(0xAA64));
}

TEST(PeMachine, NoMachineForWhatIsNoPeFile) {
  std::vector<uint8_t> text(300, 'a');
  auto noSignature = PeHead(0x80, 0x014C);
  // Position 0x81 is the second letter of the signature, so PE becomes PX while all else stays
  // intact.
  noSignature[0x81] = 'X';
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      text,
      std::vector<uint8_t>{'M', 'Z'},
      PeHead(0x80, 0x014C, 0x84),    // cut inside the header
      PeHead(0xFFFFFFF0u, 0x014C),   // offset beyond the bytes
      noSignature,
  };
  for (const auto& head : cases) EXPECT_EQ(MachineOf(head), std::nullopt) << head.size();
}

// The offsets 0x1400 and 0x10008 lie past 4096 and 65536 bytes, so a reader that looked just at a
// first block of either size would miss those headers.
TEST(PeImage, ReadsVersionAndMachineWhereverTheHeaderLies) {
  struct Case {
    const char* name;
    fixtures::PeOptions options;
  };
  const Case cases[] = {
      {"32-bit library", {0x80, 0x014C, false, {127, 3, 2, 0}}},
      {"64-bit library", {0xF8, 0x8664, true, {128, 0, 0, 0}}},
      {"header beyond the first 4 KB", {0x1400, 0x014C, false, {127, 3, 2, 0}}},
      {"header beyond the first 64 KB", {0x10008, 0x8664, true, {1, 2, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pe = MakePe(c.options);
    EXPECT_EQ(MachineOf(pe.bytes), std::optional<uint16_t>(c.options.machine));
    EXPECT_EQ(VersionOf(pe.bytes), std::optional<FileVersion>(c.options.version));
    // The positions are compared with those the fixture noted while building, so a right version
    // read from a wrong place would still fail.
    const auto span = VersionResource(BytesOf(pe.bytes));
    ASSERT_TRUE(span);
    EXPECT_EQ(span->entryOffset, pe.dataEntry);
    EXPECT_EQ(span->dataOffset, pe.versionData);
    EXPECT_EQ(span->dataSize, pe.versionSize);
  }
}

// Damage done to an intact library; each leaves its version unreadable (and
// must not read outside the file), while the machine stays readable.
struct Damage {
  const char* name;
  // Changes the image in place, using the field positions that PeFile carries.
  std::function<void(fixtures::PeFile&)> apply;
};

// A data entry holds the address first and the size 4 bytes later. In a table entry the top bit
// marks an offset to another table, so 0x18 without it means data. The version block has its value
// length at 2 and its key at 6; the key's 32 bytes end at 38, and padding puts the fixed part's
// signature at 40. The row for the section's file data enlarges two fields, so that the section's
// size alone no longer rules the data out.
const Damage kDamages[] = {
    {"data size 0x7FFFFFF0", [](auto& pe) { PutU32(pe.bytes, pe.dataEntry + 4, 0x7FFFFFF0u); }},
    {"data address 0x7FFF0000", [](auto& pe) { PutU32(pe.bytes, pe.dataEntry, 0x7FFF0000u); }},
    {"data size one past the section",
     [](auto& pe) { PutU32(pe.bytes, pe.dataEntry + 4, pe.versionSize + 1); }},
    {"data size 0", [](auto& pe) { PutU32(pe.bytes, pe.dataEntry + 4, 0); }},
    {"data address below the section", [](auto& pe) { PutU32(pe.bytes, pe.dataEntry, 0x10); }},
    {"name table beyond the section",
     [](auto& pe) { PutU32(pe.bytes, pe.typeEntry + 4, 0x80000000u | 0x7FFFFF00u); }},
    {"version type pointing at data, not at a table",
     [](auto& pe) { PutU32(pe.bytes, pe.typeEntry + 4, 0x18); }},
    {"65535 entries in a small table", [](auto& pe) { PutU16(pe.bytes, pe.nameTable + 14, 0xFFFF); }},
    {"no version type", [](auto& pe) { PutU32(pe.bytes, pe.typeEntry, 3); }},
    {"section's file data beyond the file",
     [](auto& pe) { PutU32(pe.bytes, pe.rawSizeField, 0x7FFFFFF0u); PutU32(pe.bytes, pe.dataEntry + 4, 0x7FFFFF00u); }},
    {"65535 sections", [](auto& pe) { PutU16(pe.bytes, pe.sectionCountField, 0xFFFF); }},
    {"no fixed part signature", [](auto& pe) { PutU32(pe.bytes, pe.versionData + 40, 0x12345678u); }},
    {"no fixed part", [](auto& pe) { PutU16(pe.bytes, pe.versionData + 2, 0); }},
    {"other key", [](auto& pe) { PutU16(pe.bytes, pe.versionData + 6, 'X'); }},
};

TEST(PeImage, ADamagedVersionResourceIsUnreadable) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    // A fresh image for each row, so that one kind of damage can't hide another.
    auto pe = MakePe();
    d.apply(pe);
    EXPECT_EQ(VersionOf(pe.bytes), std::nullopt);
    EXPECT_EQ(MachineOf(pe.bytes), std::optional<uint16_t>(0x014C));
  }
}

TEST(PeImage, ATruncatedFileHasNoVersion) {
  const auto pe = MakePe({0x1400, 0x014C, false, {127, 3, 2, 0}});
  // Tries each length from nothing to one byte short of the whole file.
  for (size_t size = 0; size < pe.bytes.size(); ++size) {
    const std::vector<uint8_t> cut(pe.bytes.begin(), pe.bytes.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_EQ(VersionOf(cut), std::nullopt) << size;
    // The machine field ends 6 bytes into the header, yet it is given only when the 4-byte
    // signature and the 20-byte file header are complete: 0x1400 + 24 = 5144 bytes.
    EXPECT_EQ(MachineOf(cut).has_value(), size >= 0x1400 + 24) << size;
  }
}

TEST(PeImage, AReaderThatFailsGivesNothing) {
  const auto pe = MakePe();
  // The size is right but each read is refused, so the result depends on the reader heeding the
  // return value.
  FileBytes failing{pe.bytes.size(), [](uint64_t, uint8_t*, size_t) { return false; }};
  EXPECT_EQ(PeMachine(failing), std::nullopt);
  EXPECT_EQ(PeFileVersion(failing), std::nullopt);
}

TEST(PeImage, ReadsAtMost64KBOfAVersionResource) {
  auto pe = MakePe();
  // Claims far more data than there is, bypassing the checks of VersionResource by passing the
  // span directly.
  const ResourceSpan span{pe.dataEntry, pe.versionData, 0x7FFFFFF0u};
  // Leaves 0x10000 bytes from the start of the resource, one more than the expected 0xFFFF, so it
  // is the cap and not the end of the file that limits the read.
  pe.bytes.resize(pe.versionData + 0x10000);
  const auto data = ReadVersionResource(BytesOf(pe.bytes), span);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->size(), 0xFFFFu);
  // The fixed part lies near the start of the block, so cutting the rest off doesn't lose the
  // version.
  EXPECT_EQ(FixedFileVersion(*data), std::optional<FileVersion>(FileVersion{127, 3, 2, 0}));
}

}  // namespace
}  // namespace binding
