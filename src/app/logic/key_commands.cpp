#include "app/logic/key_commands.h"

namespace app {
namespace {

// Windows' virtual-key codes.
constexpr int kVkLeft = 0x25, kVkZero = 0x30, kVkF5 = 0x74;
constexpr int kVkP = 0x50, kVkR = 0x52;
constexpr int kVkNumpad0 = 0x60, kVkAdd = 0x6B, kVkSubtract = 0x6D;
constexpr int kVkBrowserBack = 0xA6;
constexpr int kVkOemPlus = 0xBB, kVkOemMinus = 0xBD;

// Ctrl with a letter, a digit or a sign. Ctrl with Alt is AltGr on many
// keyboards, which types characters: those keys stay the page's.
KeyCommand ControlCommand(int vk) {
  switch (vk) {
    case kVkP: return KeyCommand::Print;
    case kVkR: return KeyCommand::Reload;
    case kVkOemPlus:
    case kVkAdd: return KeyCommand::ZoomIn;
    case kVkOemMinus:
    case kVkSubtract: return KeyCommand::ZoomOut;
    case kVkZero:
    case kVkNumpad0: return KeyCommand::ZoomReset;
    default: return KeyCommand::None;
  }
}

}  // namespace

KeyCommand CommandForKey(int vk, KeyModifiers m) {
  if (vk == kVkBrowserBack) return KeyCommand::Back;
  if (m.alt && !m.control) return vk == kVkLeft ? KeyCommand::Back : KeyCommand::None;
  if (vk == kVkF5 && !m.alt) return KeyCommand::Reload;
  if (m.control && !m.alt) return ControlCommand(vk);
  return KeyCommand::None;
}

}  // namespace app
