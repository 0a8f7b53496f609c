// The runtime's key events, made from the key messages of a page's window as
// Chromium makes them on Windows: a key going down is a RAWKEYDOWN, a release
// a KEYUP, a character a CHAR; the system keys (with Alt) are marked so.
#pragma once

#include <windows.h>

#include <string>

#include "capi/cef_capi.h"

namespace standin {

// False for a message that is no key message.
bool KeyEventOf(const MSG& msg, cef_key_event_t& event);

// "rawkeydown", "keyup", "char": for the trace.
const char* KeyEventTypeName(cef_key_event_type_t type);

}  // namespace standin
