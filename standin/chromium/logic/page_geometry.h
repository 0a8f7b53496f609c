// Arithmetic between the window's device pixels and the page's CSS pixels, and
// the cutting of a page into printed sheets.
#pragma once

namespace standin::chromium {

// The page's viewport for a window of clientWidth x clientHeight device pixels
// on a monitor of dpi: the page lays out in CSS pixels and renders at scale
// (device pixels per CSS pixel), so a frame has exactly the window's pixels.
// A zoom (1.0: none) makes CSS pixels bigger still, as the browser's zoom does.
struct Viewport {
  int cssWidth = 0;
  int cssHeight = 0;
  double scale = 1.0;
  bool operator==(const Viewport&) const = default;
};
Viewport ViewportFor(int clientWidth, int clientHeight, int dpi, double zoom = 1.0);

// A window point (device pixels) in the page's CSS pixels.
double ToCss(int devicePixels, double scale);

// How the page is laid on the printer's sheets: its full width fills the
// printable width; each sheet shows the next pageCssHeight CSS pixels.
struct PrintPlan {
  double printerPixelsPerCss = 1.0;  // how big one CSS pixel is on paper
  double captureScale = 1.0;         // capture pixels per CSS pixel (capped for memory)
  double pageCssHeight = 0;          // CSS height of one sheet
  int pageCount = 0;
};
// maxCaptureWidth caps the width of one capture in pixels; the printer then
// stretches it to the printable width.
PrintPlan PlanPrint(double contentCssWidth, double contentCssHeight, int printableWidth,
                    int printableHeight, int maxCaptureWidth);

// The CSS rectangle of sheet index (0-based) of plan for a page of the given size.
struct CssRect {
  double x = 0, y = 0, width = 0, height = 0;
};
CssRect SheetRect(const PrintPlan& plan, int index, double contentCssWidth,
                  double contentCssHeight);

}  // namespace standin::chromium
