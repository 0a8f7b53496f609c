/*
 * Resolves a TColor for GDI. A value with all top eight bits set is a system colour, its index in
 * the low byte, and is looked up on every call; other values pass as RGB.
 */
#include "vcl/Graphics.h"

#include <map>

COLORREF ColorToRGB(TColor c) {
  if ((c & clSystemColor) == clSystemColor) return GetSysColor(c & 0xFF);
  return static_cast<COLORREF>(c);
}

HBRUSH ColorBrush(TColor c) {
  if ((c & clSystemColor) == clSystemColor) return GetSysColorBrush(c & 0xFF);
  // Custom colours are rare here; one brush per colour, kept for the process's life.
  static std::map<TColor, HBRUSH> brushes;
  HBRUSH& b = brushes[c];
  // A failed creation leaves null in the map and is tried again next time.
  if (!b) b = CreateSolidBrush(static_cast<COLORREF>(c));
  return b;
}

bool IdentToColor(const std::wstring& name, TColor& out) {
  static const std::map<std::wstring, TColor> names = {
      {L"clBtnFace", clBtnFace},   {L"clWindow", clWindow}, {L"clWindowText", clWindowText},
      {L"clBlack", 0x000000},      {L"clWhite", 0xFFFFFF},
  };
  auto it = names.find(name);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}
