/*
 * Checks that PeMachine reads the machine field from the first bytes of a Windows executable, and
 * gives no value for other bytes. PeHead builds the smallest header the tests need.
 */
#include <gtest/gtest.h>

#include "cefpack/logic/pe_machine.h"

namespace cefpack {
namespace {

std::vector<uint8_t> PeHead(uint32_t peOffset, uint16_t machine, size_t size = 512) {
  std::vector<uint8_t> b(size, 0);
  b[0] = 'M', b[1] = 'Z';
  // The header's offset is stored low byte first. These writes are unconditional, so size must be
  // at least 0x40.
  for (int i = 0; i < 4; ++i) b[0x3C + i] = uint8_t(peOffset >> (8 * i));
  // In the cut case 0x80 + 6 exceeds the size 0x84, so no signature is written.
  if (peOffset + 6 <= size) {
    b[peOffset] = 'P', b[peOffset + 1] = 'E';
    b[peOffset + 4] = uint8_t(machine), b[peOffset + 5] = uint8_t(machine >> 8);
  }
  return b;
}

TEST(PeMachine, ReadsTheMachineOfAPeHeader) {
  EXPECT_EQ(PeMachine(PeHead(0x80, 0x014C)), std::optional<uint16_t>(0x014C));
  EXPECT_EQ(PeMachine(PeHead(0x100, 0x8664)), std::optional<uint16_t>(0x8664));
  EXPECT_EQ(PeMachine(PeHead(0x80, 0xAA64)), std::optional<uint16_t>(0xAA64));
}

TEST(PeMachine, NoMachineForWhatIsNoPeFile) {
  std::vector<uint8_t> text(300, 'a');
  auto noSignature = PeHead(0x80, 0x014C);
  // Spoils only the second signature letter; the rest stays valid.
  noSignature[0x81] = 'X';
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      text,
      std::vector<uint8_t>{'M', 'Z'},
      PeHead(0x80, 0x014C, 0x84),    // cut inside the header
      PeHead(0xFFFFFFF0u, 0x014C),   // offset beyond the bytes
      noSignature,
  };
  for (const auto& head : cases) EXPECT_EQ(PeMachine(head), std::nullopt) << head.size();
}

}  // namespace
}  // namespace cefpack
