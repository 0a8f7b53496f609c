#include "logic/key_flags.h"

namespace standin {
namespace {

// Windows' virtual-key codes and key message bits.
constexpr unsigned kVkClear = 0x0C, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;
constexpr unsigned kVkPrior = 0x21, kVkDown = 0x28, kVkInsert = 0x2D, kVkDelete = 0x2E;
constexpr unsigned kVkLWin = 0x5B, kVkRWin = 0x5C, kVkNumpad0 = 0x60, kVkDivide = 0x6F, kVkNumLock = 0x90;
constexpr unsigned kVkLShift = 0xA0, kVkRMenu = 0xA5;
constexpr uint32_t kExtendedBit = 1u << 24, kPreviousStateBit = 1u << 30;
constexpr unsigned kRightShiftScanCode = 0x36;

// Keypad keys: the digits and operators, Clear and Num Lock always; Enter
// only as the keypad's own (extended); the navigation keys only as the
// keypad's (not extended: the separate block's are).
bool IsKeyPad(unsigned vk, bool extended) {
  if ((vk >= kVkNumpad0 && vk <= kVkDivide) || vk == kVkClear || vk == kVkNumLock) return true;
  if (vk == kVkReturn) return extended;
  if ((vk >= kVkPrior && vk <= kVkDown) || vk == kVkInsert || vk == kVkDelete) return !extended;
  return false;
}

uint32_t Side(unsigned vk, uint32_t lParam) {
  const bool extended = (lParam & kExtendedBit) != 0;
  switch (vk) {
    case kVkShift: return ((lParam >> 16) & 0xFF) == kRightShiftScanCode ? kFlagIsRight : kFlagIsLeft;
    case kVkControl:
    case kVkMenu: return extended ? kFlagIsRight : kFlagIsLeft;
    case kVkLWin: return kFlagIsLeft;
    case kVkRWin: return kFlagIsRight;
    default: break;
  }
  if (vk >= kVkLShift && vk <= kVkRMenu) return (vk - kVkLShift) % 2 == 0 ? kFlagIsLeft : kFlagIsRight;
  return 0;
}

}  // namespace

uint32_t KeyLocationFlags(KeyMessage message, unsigned vk, uint32_t lParam) {
  uint32_t flags = 0;
  if (message != KeyMessage::Up && (lParam & kPreviousStateBit)) flags |= kFlagIsRepeat;
  if (message == KeyMessage::Char) return flags;  // vk is a character there
  if (IsKeyPad(vk, (lParam & kExtendedBit) != 0)) flags |= kFlagIsKeyPad;
  return flags | Side(vk, lParam);
}

}  // namespace standin
