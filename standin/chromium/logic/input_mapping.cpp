/*
 * Turns Windows input values into what the DevTools protocol takes, and CSS cursor names into
 * window cursor shapes. The functions keep no state, so they can be called in any order. The
 * cursor takes two steps: CursorProbeScript builds a script that yields a CSS cursor name, and
 * CursorForCss turns such a name into a CursorShape.
 */
#include "chromium/logic/input_mapping.h"

#include <cstdio>

namespace standin::chromium {

namespace {

struct NamedKey {
  int vk;
  const char* key;
  const char* code;
};

// Virtual-key codes (WinUser.h values) of the keys that have names of their own.
constexpr NamedKey kNamedKeys[] = {
    {0x08, "Backspace", "Backspace"}, {0x09, "Tab", "Tab"},
    {0x0D, "Enter", "Enter"},         {0x10, "Shift", "ShiftLeft"},
    {0x11, "Control", "ControlLeft"}, {0x12, "Alt", "AltLeft"},
    {0x13, "Pause", "Pause"},         {0x14, "CapsLock", "CapsLock"},
    {0x1B, "Escape", "Escape"},       {0x20, " ", "Space"},
    {0x21, "PageUp", "PageUp"},       {0x22, "PageDown", "PageDown"},
    {0x23, "End", "End"},             {0x24, "Home", "Home"},
    {0x25, "ArrowLeft", "ArrowLeft"}, {0x26, "ArrowUp", "ArrowUp"},
    {0x27, "ArrowRight", "ArrowRight"}, {0x28, "ArrowDown", "ArrowDown"},
    {0x2D, "Insert", "Insert"},       {0x2E, "Delete", "Delete"},
    {0x5B, "Meta", "MetaLeft"},       {0x5C, "Meta", "MetaRight"},
    {0x5D, "ContextMenu", "ContextMenu"},
};

}  // namespace

// The table is searched first, then the ranges whose names follow from the code itself. For
// example, 0x41 gives key "a", or "A" with shift, and code "KeyA" either way; a code that matches
// nothing gives two empty strings.
KeyNames KeyNamesForVirtualKey(int vk, bool shift) {
  for (const auto& k : kNamedKeys)
    if (k.vk == vk) return {k.key, k.code};
  if (vk >= 'A' && vk <= 'Z') {
    char letter = static_cast<char>(shift ? vk : vk - 'A' + 'a');
    return {std::string(1, letter), std::string("Key") + static_cast<char>(vk)};
  }
  // A shifted digit key types a symbol that depends on the keyboard layout, so key stays empty and
  // only the physical code, such as "Digit1", is given.
  if (vk >= '0' && vk <= '9')
    return {shift ? std::string() : std::string(1, static_cast<char>(vk)),
            std::string("Digit") + static_cast<char>(vk)};
  if (vk >= 0x70 && vk <= 0x87) {  // F1..F24
    std::string name = "F" + std::to_string(vk - 0x70 + 1);
    return {name, name};
  }
  if (vk >= 0x60 && vk <= 0x69) {  // numeric keypad digits
    std::string digit(1, static_cast<char>('0' + vk - 0x60));
    return {digit, "Numpad" + digit};
  }
  return {};
}

int ModifierBits(bool alt, bool ctrl, bool meta, bool shift) {
  return (alt ? 1 : 0) | (ctrl ? 2 : 0) | (meta ? 4 : 0) | (shift ? 8 : 0);
}

// Also refuses 0x7F, which Ctrl+Backspace produces. Both halves of a surrogate pair are above 0x20
// and pass.
bool IsPageText(wchar_t c) { return c == L'\r' || (c >= 0x20 && c != 0x7F); }

// One notch of 120 gives 100 pixels and -60 gives -50; floating point keeps the fractions of finer
// wheel steps.
double WheelPixels(int delta) { return delta * 100.0 / 120.0; }

// The match is exact and case-sensitive; names not listed, "default" among them, give the arrow.
CursorShape CursorForCss(std::string_view name) {
  struct Entry {
    const char* css;
    CursorShape shape;
  };
  static constexpr Entry kEntries[] = {
      {"pointer", CursorShape::Hand},       {"text", CursorShape::IBeam},
      {"vertical-text", CursorShape::IBeam}, {"wait", CursorShape::Wait},
      {"progress", CursorShape::AppStarting}, {"crosshair", CursorShape::Cross},
      {"move", CursorShape::SizeAll},       {"all-scroll", CursorShape::SizeAll},
      {"grab", CursorShape::SizeAll},       {"grabbing", CursorShape::SizeAll},
      {"ew-resize", CursorShape::SizeWE},   {"e-resize", CursorShape::SizeWE},
      {"w-resize", CursorShape::SizeWE},    {"col-resize", CursorShape::SizeWE},
      {"ns-resize", CursorShape::SizeNS},   {"n-resize", CursorShape::SizeNS},
      {"s-resize", CursorShape::SizeNS},    {"row-resize", CursorShape::SizeNS},
      {"nwse-resize", CursorShape::SizeNWSE}, {"nw-resize", CursorShape::SizeNWSE},
      {"se-resize", CursorShape::SizeNWSE}, {"nesw-resize", CursorShape::SizeNESW},
      {"ne-resize", CursorShape::SizeNESW}, {"sw-resize", CursorShape::SizeNESW},
      {"not-allowed", CursorShape::No},     {"no-drop", CursorShape::No},
      {"help", CursorShape::Help},
  };
  for (const auto& e : kEntries)
    if (name == e.css) return e.shape;
  return CursorShape::Arrow;
}

// The script is one expression that calls itself with the point, written to one decimal: 12.34 and
// 5 become (12.3,5.0). A computed cursor other than auto wins, then editable fields. The text
// check compares the point with the text's own rectangles, because caretRangeFromPoint can return
// nearby text when the point lies beside it.
std::string CursorProbeScript(double x, double y) {
  char point[64];
  std::snprintf(point, sizeof point, "%.1f,%.1f", x, y);
  return std::string("((x,y)=>{const e=document.elementFromPoint(x,y);if(!e)return'default';"
                     "const c=getComputedStyle(e).cursor;if(c!=='auto')return c;"
                     "if(e.isContentEditable||e.matches('textarea,input:not([type=button]):not("
                     "[type=submit]):not([type=reset]):not([type=checkbox]):not([type=radio]):not("
                     "[type=range]):not([type=color]):not([type=file]):not([type=image])'))"
                     "return'text';"
                     "const r=document.caretRangeFromPoint&&document.caretRangeFromPoint(x,y);"
                     "if(r&&r.startContainer.nodeType===3){const t=document.createRange();"
                     "t.selectNodeContents(r.startContainer);for(const b of t.getClientRects())"
                     "if(x>=b.left&&x<=b.right&&y>=b.top&&y<=b.bottom)return'text';}"
                     "return'default';})(") +
         point + ")";
}

}  // namespace standin::chromium
