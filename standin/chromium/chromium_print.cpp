/*
 * Prints a page as one picture per sheet, with the page's text drawn beneath it.
 * PrintPageWithDialog obtains the printer's device context; PrintSheets then measures the page
 * over DevTools, plans the sheets and collects the text runs once for the whole job. Each sheet is
 * captured and decoded before its paper page starts, then its runs are drawn and the picture is
 * laid over them. Positions stay in CSS pixels from the document's top left until drawing, where
 * printerPixelsPerCss converts them.
 */
#include "chromium/chromium_print.h"

#include <vector>

#include "chromium/devtools_client.h"
#include "chromium/frame_decoder.h"
#include "chromium/logic/base64.h"
#include "chromium/logic/page_geometry.h"
#include "chromium/text.h"
#include "engine/print_dialog.h"

namespace standin::chromium {

namespace {

// Wider captures would cost a lot of memory for no visible gain on paper.
constexpr int kMaxCaptureWidth = 4000;

// The page's text runs with their boxes, so the printout also carries the
// text itself (under the picture): a PDF printer's file can then be searched.
constexpr const char* kTextRunsScript = R"JS((() => {
  const out = [];
  const walker = document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const t = n.textContent.replace(/\s+/g, ' ').trim();
    if (!t) continue;
    range.selectNodeContents(n);
    const r = range.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) continue;
    out.push({t, x: r.left + scrollX, y: r.top + scrollY, w: r.width, h: r.height});
  }
  return out;
})())JS";

// Box in CSS pixels, measured from the document's origin and not the viewport's, since the script
// adds the scroll offsets.
struct TextRun {
  std::wstring text;
  double x, y, width, height;
};

// A failed call or a result that is not an array gives no runs, and the job goes on with pictures
// alone.
std::vector<TextRun> PageTextRuns(DevToolsClient& client, const std::string& sessionId) {
  std::vector<TextRun> runs;
  auto result = client.Call("Runtime.evaluate",
                            {{"expression", kTextRunsScript}, {"returnByValue", true}}, sessionId);
  if (!result || !result->contains("result")) return runs;
  const Json& value = (*result)["result"]["value"];
  if (!value.is_array()) return runs;
  for (const Json& r : value)
    runs.push_back({Wide(r.value("t", "")), r.value("x", 0.0), r.value("y", 0.0),
                    r.value("w", 0.0), r.value("h", 0.0)});
  return runs;
}

void PrintTextRuns(HDC dc, const std::vector<TextRun>& runs, const CssRect& sheet,
                   double printerPixelsPerCss) {
  SetBkMode(dc, TRANSPARENT);
  for (const TextRun& run : runs) {
    // A run belongs to the sheet its top lies in. The end is exclusive: with a sheet at y 1000 and
    // height 1000, a run at 2000 waits for the next sheet, so it is not printed twice.
    if (run.y < sheet.y || run.y >= sheet.y + sheet.height) continue;
    // A run 20 CSS pixels high at 5 printer pixels each gives 20 * 5 * 0.8 = 80. The minimum of 1
    // matters because CreateFontW takes 0 as a default size; the negative sign below asks for
    // character height, not cell height.
    int height = std::max(1, static_cast<int>(run.height * printerPixelsPerCss * 0.8));
    HFONT font = CreateFontW(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             L"Arial");
    HGDIOBJ old = SelectObject(dc, font);
    TextOutW(dc, static_cast<int>(run.x * printerPixelsPerCss),
             static_cast<int>((run.y - sheet.y) * printerPixelsPerCss), run.text.c_str(),
             static_cast<int>(run.text.size()));
    // GDI needs the font out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
  }
}

bool CaptureSheet(DevToolsClient& client, const std::string& sessionId, const CssRect& sheet,
                  double scale, IWICImagingFactory* factory, Frame& frame) {
  // The clip is in CSS pixels and may lie outside the visible viewport, hence
  // captureBeyondViewport.
  auto shot = client.Call("Page.captureScreenshot",
                          {{"format", "png"},
                           {"captureBeyondViewport", true},
                           {"fromSurface", true},
                           {"clip", {{"x", sheet.x}, {"y", sheet.y}, {"width", sheet.width},
                                     {"height", sheet.height}, {"scale", scale}}}},
                          sessionId, 60000);
  if (!shot) return false;
  std::vector<uint8_t> bytes;
  return DecodeBase64(shot->value("data", ""), bytes) &&
         DecodeImage(factory, bytes.data(), bytes.size(), frame);
}

void PrintSheets(HDC dc, DevToolsClient& client, const std::string& sessionId,
                 const std::wstring& documentName) {
  auto metrics = client.Call("Page.getLayoutMetrics", Json::object(), sessionId);
  if (!metrics || !metrics->contains("cssContentSize")) return;
  double width = (*metrics)["cssContentSize"].value("width", 0.0);
  double height = (*metrics)["cssContentSize"].value("height", 0.0);
  int printableWidth = GetDeviceCaps(dc, HORZRES), printableHeight = GetDeviceCaps(dc, VERTRES);
  PrintPlan plan = PlanPrint(width, height, printableWidth, printableHeight, kMaxCaptureWidth);
  // Returning before StartDocW leaves no empty job in the spooler.
  if (plan.pageCount == 0) return;
  // The capture's scale multiplies the page's own device scale factor.
  double deviceScale = 1.0;
  // With a capture scale of 3 and a ratio of 1.5, CaptureSheet is given 2, and 2 * 1.5 yields the
  // planned 3. If the call fails, the ratio counts as 1.
  if (auto ratio = client.Call("Runtime.evaluate",
                               {{"expression", "devicePixelRatio"}, {"returnByValue", true}},
                               sessionId))
    deviceScale = (*ratio)["result"].value("value", 1.0);
  std::vector<TextRun> runs = PageTextRuns(client, sessionId);

  // The imaging factory is a COM object, so COM must be up before it is made and the factory
  // released before CoUninitialize.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = CreateImagingFactory();
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = documentName.c_str();
  if (StartDocW(dc, &doc) > 0) {
    Frame frame;
    for (int i = 0; i < plan.pageCount; ++i) {
      CssRect sheet = SheetRect(plan, i, width, height);
      // Capturing comes before StartPage, so a failure adds no blank page; the loop ends and
      // EndDoc closes the job with the sheets already drawn.
      if (!CaptureSheet(client, sessionId, sheet, plan.captureScale / deviceScale, factory, frame))
        break;
      StartPage(dc);
      PrintTextRuns(dc, runs, sheet, plan.printerPixelsPerCss);
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof bi.bmiHeader;
      bi.bmiHeader.biWidth = frame.width;
      bi.bmiHeader.biHeight = -frame.height;  // top-down
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      bi.bmiHeader.biCompression = BI_RGB;
      // Taken from the sheet, not the paper, so a short sheet keeps its proportions; adding 0.5
      // rounds to the nearest pixel.
      int destHeight = static_cast<int>(sheet.height * plan.printerPixelsPerCss + 0.5);
      // SRCCOPY overwrites what is there, which hides the text runs; drawn after the picture, they
      // would show on paper.
      StretchDIBits(dc, 0, 0, printableWidth, destHeight, 0, 0, frame.width, frame.height,
                    frame.pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
      EndPage(dc);
    }
    EndDoc(dc);
  }
  if (factory) factory->Release();
  CoUninitialize();
}

}  // namespace

void PrintPageWithDialog(HWND window, DevToolsClient& client, const std::string& sessionId,
                         const std::wstring& documentName) {
  HDC printer = AskForPrinter(window);
  if (!printer) return;  // cancelled (or no printer): nothing is printed
  PrintSheets(printer, client, sessionId, documentName);
  // The device context from AskForPrinter is owned here and is released however PrintSheets
  // returned.
  DeleteDC(printer);
}

}  // namespace standin::chromium
