// How Windows input is told to the page over the DevTools protocol: key names,
// modifier bits, wheel distances, and the page's cursor names as window cursors.
#pragma once

#include <string>
#include <string_view>

namespace standin::chromium {

// DevTools' "key" (what script sees in KeyboardEvent.key) and "code" (the
// physical key) for a Windows virtual-key code. Empty key and code for keys
// the page learns only from their characters.
struct KeyNames {
  std::string key;
  std::string code;
};
KeyNames KeyNamesForVirtualKey(int vk, bool shift);

// DevTools modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8.
int ModifierBits(bool alt, bool ctrl, bool meta, bool shift);

// Whether a WM_CHAR character is text for the page. Control characters other
// than Enter are the job of their key-down (Backspace edits, Tab moves focus).
bool IsPageText(wchar_t c);

// CSS pixels scrolled for a wheel turn of delta (WHEEL_DELTA = 120 per notch).
double WheelPixels(int delta);

// The window cursor for a CSS cursor name as the page computes it.
enum class CursorShape { Arrow, Hand, IBeam, Wait, AppStarting, Cross, SizeAll, SizeWE, SizeNS,
                         SizeNWSE, SizeNESW, No, Help };
CursorShape CursorForCss(std::string_view name);

// The script that tells which cursor the page shows at (x, y) in CSS pixels:
// the element's computed cursor, with "auto" resolved the way a browser does
// (a hand over links, an I-beam over editable fields and text).
std::string CursorProbeScript(double x, double y);

}  // namespace standin::chromium
