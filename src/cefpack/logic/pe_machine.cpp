/*
 * Follows the offset in the DOS header to the PE signature and reads the machine field behind it.
 */
#include "cefpack/logic/pe_machine.h"

namespace cefpack {
namespace {

uint32_t ReadLe(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  // Starts at the highest byte: 64 86 becomes 0x86, then 0x8664.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

}  // namespace

std::optional<uint16_t> PeMachine(const std::vector<uint8_t>& head) {
  constexpr size_t kDosHeaderSize = 64, kPeOffsetField = 0x3C;
  if (head.size() < kDosHeaderSize || head[0] != 'M' || head[1] != 'Z') return std::nullopt;
  // This offset comes from the file, hence the bounds check before it is used.
  const size_t pe = ReadLe(head, kPeOffsetField, 4);
  // "PE\0\0" then the COFF header, whose first field is the machine.
  if (pe > head.size() || head.size() - pe < 6) return std::nullopt;
  if (ReadLe(head, pe, 4) != 0x00004550) return std::nullopt;
  return static_cast<uint16_t>(ReadLe(head, pe + 4, 2));
}

}  // namespace cefpack
