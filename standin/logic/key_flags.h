// The flags the runtime sets in a key event's modifiers besides Shift, Ctrl
// and Alt: which key of the keyboard it was (keypad, left or right of a pair)
// and whether it is held. It never sets the lock states, so an embedder that
// compares the modifiers as a whole misreads keypad Ctrl+plus (0x204).
#pragma once

#include <cstdint>

namespace standin {

// The runtime's values (cef_event_flags_t).
constexpr uint32_t kFlagIsKeyPad = 512, kFlagIsLeft = 1024, kFlagIsRight = 2048, kFlagIsRepeat = 8192;

enum class KeyMessage { Down, Up, Char };

// vk: the virtual-key code of a key-down or key-up (the character of a Char);
// lParam: the message's, with the extended-key bit (24), the scan code
// (16-23) and the previous key state (30).
uint32_t KeyLocationFlags(KeyMessage message, unsigned vk, uint32_t lParam);

}  // namespace standin
