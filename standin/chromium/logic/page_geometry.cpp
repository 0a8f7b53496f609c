/*
 * Converts device pixels to CSS pixels for the screen and plans printed sheets. For print,
 * PlanPrint comes first and SheetRect then cuts the page by the plan it returned.
 */
#include "chromium/logic/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace standin::chromium {

Viewport ViewportFor(int clientWidth, int clientHeight, int dpi, double zoom) {
  Viewport v;
  v.scale = (dpi > 0 ? dpi / 96.0 : 1.0) * (zoom > 0 ? zoom : 1.0);
  // Round up so the frame never comes out a pixel short of the window.
  v.cssWidth = std::max(1, static_cast<int>(std::ceil(clientWidth / v.scale - 1e-9)));
  // Subtracting 1e-9 stops a rounding error from adding a pixel to an exact quotient. At 144 dpi
  // the scale is 1.5, so 1000 becomes 667; a client size of 0 still gives 1.
  v.cssHeight = std::max(1, static_cast<int>(std::ceil(clientHeight / v.scale - 1e-9)));
  return v;
}

double ToCss(int devicePixels, double scale) { return scale > 0 ? devicePixels / scale : devicePixels; }

// A 1000 x 3000 page on 5000 x 7000 printable pixels with a cap of 2000 gets 5 printer pixels per
// CSS pixel, capture scale 2, sheets 1400 high and 3 pages. Sizes of zero or less give a plan with
// no pages.
PrintPlan PlanPrint(double contentCssWidth, double contentCssHeight, int printableWidth,
                    int printableHeight, int maxCaptureWidth) {
  PrintPlan plan;
  if (contentCssWidth <= 0 || contentCssHeight <= 0 || printableWidth <= 0 || printableHeight <= 0)
    return plan;
  plan.printerPixelsPerCss = printableWidth / contentCssWidth;
  plan.captureScale = plan.printerPixelsPerCss;
  if (maxCaptureWidth > 0 && contentCssWidth * plan.captureScale > maxCaptureWidth)
    plan.captureScale = maxCaptureWidth / contentCssWidth;
  plan.pageCssHeight = printableHeight / plan.printerPixelsPerCss;
  plan.pageCount = static_cast<int>(std::ceil(contentCssHeight / plan.pageCssHeight - 1e-6));
  plan.pageCount = std::max(1, plan.pageCount);
  return plan;
}

CssRect SheetRect(const PrintPlan& plan, int index, double contentCssWidth,
                  double contentCssHeight) {
  CssRect r;
  r.x = 0;
  r.y = index * plan.pageCssHeight;
  r.width = contentCssWidth;
  // The last sheet gets only what is left, and an index past the end gets height 0.
  r.height = std::max(0.0, std::min(plan.pageCssHeight, contentCssHeight - r.y));
  return r;
}

}  // namespace standin::chromium
