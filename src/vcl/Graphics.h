// Colours as a form description names them: an RGB value, or one of the
// system's colours (kept symbolic, so they follow the user's scheme).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

using TColor = std::int32_t;
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;

COLORREF ColorToRGB(TColor c);
// A brush for the colour; system colours use the system's shared brushes.
HBRUSH ColorBrush(TColor c);
// "clBtnFace" and friends; false when the name is unknown.
bool IdentToColor(const std::wstring& name, TColor& out);
