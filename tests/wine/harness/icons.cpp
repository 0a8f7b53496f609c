// Which of the system's message-box icons another process's icon control
// shows, compared as the user sees it: the control's pixels on screen against
// each system icon drawn here, at the control's size, on the control's own
// background. (Icon handles of another process cannot be drawn here under
// Wine, so the screen is the common ground.)
#include <optional>
#include <vector>

#include "harness/harness.h"

namespace harness {
namespace {

using Pixels = std::vector<COLORREF>;

std::optional<Pixels> ScreenPixels(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return std::nullopt;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY) != FALSE;
  Pixels pixels;
  if (copied)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(GetPixel(memory, x, y));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!copied) return std::nullopt;
  return pixels;
}

// The system icon id drawn w x h on background (id null: the background
// alone); empty when the icon cannot be loaded.
Pixels Drawn(LPCWSTR id, int w, int h, COLORREF background) {
  auto icon = id ? static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, w, h, LR_SHARED)) : nullptr;
  if (id && !icon) return {};
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, w, h};
  FillRect(memory, &all, brush);
  DeleteObject(brush);
  if (icon) DrawIconEx(memory, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
  Pixels pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(GetPixel(memory, x, y));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

bool Near(COLORREF a, COLORREF b) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(GetRValue(a), GetRValue(b)) <= 16 && d(GetGValue(a), GetGValue(b)) <= 16 &&
         d(GetBValue(a), GetBValue(b)) <= 16;
}

// At most 2% of the pixels differ (edges blended against another background).
bool Same(const Pixels& a, const Pixels& b) {
  if (a.size() != b.size() || a.empty()) return false;
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); ++i) differing += Near(a[i], b[i]) ? 0 : 1;
  return differing * 50 <= a.size();
}

}  // namespace

LPCWSTR ShownSystemIcon(HWND iconControl, DWORD timeoutMs) {
  static const LPCWSTR kIcons[] = {IDI_ERROR, IDI_WARNING, IDI_INFORMATION, IDI_QUESTION};
  LPCWSTR found = nullptr;
  WaitUntil([&] {
    RECT r{};
    if (!IsWindowVisible(iconControl) || !GetWindowRect(iconControl, &r)) return false;
    auto shown = ScreenPixels(r);
    if (!shown) return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (Same(*shown, Drawn(nullptr, w, h, shown->front()))) return false;  // nothing painted yet
    for (LPCWSTR id : kIcons)
      if (Same(*shown, Drawn(id, w, h, shown->front()))) {
        found = id;
        return true;
      }
    return false;  // not painted yet (or covered): look again
  }, timeoutMs, 50);
  return found;
}

}  // namespace harness
