/*
 * Translates Windows keyboard messages into the interface's key events, and names event types as
 * text. KeyEventOf picks the type from the message, then joins the shift, control and alt state
 * with the flags that KeyLocationFlags works out from the message's parameters.
 */
#include "runtime/key_events.h"

#include "logic/key_flags.h"

namespace standin {
namespace {

// KeyLocationFlags's result is merged into modifiers unconverted, so the values must be equal; a
// mismatch stops the build.
static_assert(kFlagIsKeyPad == EVENTFLAG_IS_KEY_PAD && kFlagIsLeft == EVENTFLAG_IS_LEFT &&
              kFlagIsRight == EVENTFLAG_IS_RIGHT && kFlagIsRepeat == EVENTFLAG_IS_REPEAT);

uint32_t ModifiersNow() {
  uint32_t flags = 0;
  // The high bit means the key is down and makes the result negative; the toggle bit does not
  // affect this test.
  if (GetKeyState(VK_SHIFT) < 0) flags |= EVENTFLAG_SHIFT_DOWN;
  if (GetKeyState(VK_CONTROL) < 0) flags |= EVENTFLAG_CONTROL_DOWN;
  if (GetKeyState(VK_MENU) < 0) flags |= EVENTFLAG_ALT_DOWN;
  return flags;
}

}  // namespace

// For other messages it returns false and leaves event zeroed.
bool KeyEventOf(const MSG& msg, cef_key_event_t& event) {
  event = {};
  KeyMessage kind;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: event.type = KEYEVENT_RAWKEYDOWN, kind = KeyMessage::Down; break;
    case WM_KEYUP:
    case WM_SYSKEYUP: event.type = KEYEVENT_KEYUP, kind = KeyMessage::Up; break;
    case WM_CHAR:
    case WM_SYSCHAR: event.type = KEYEVENT_CHAR, kind = KeyMessage::Char; break;
    default: return false;
  }
  // The key's state as this thread sees it with the message: the messages
  // come in the order they were typed.
  event.modifiers = ModifiersNow() | KeyLocationFlags(kind, static_cast<unsigned>(msg.wParam),
                                                      static_cast<uint32_t>(msg.lParam));
  // Typing a lowercase a gives 65 (the key) on key down, then 97 (the character) for CHAR.
  event.windows_key_code = static_cast<int>(msg.wParam);  // the character, for a CHAR
  event.native_key_code = static_cast<int>(msg.lParam);
  event.is_system_key = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP || msg.message == WM_SYSCHAR;
  if (event.type == KEYEVENT_CHAR) event.character = event.unmodified_character = static_cast<char16_t>(msg.wParam);
  return true;
}

const char* KeyEventTypeName(cef_key_event_type_t type) {
  switch (type) {
    case KEYEVENT_RAWKEYDOWN: return "rawkeydown";
    case KEYEVENT_KEYDOWN: return "keydown";
    case KEYEVENT_KEYUP: return "keyup";
    case KEYEVENT_CHAR: return "char";
    default: return "other";
  }
}

}  // namespace standin
