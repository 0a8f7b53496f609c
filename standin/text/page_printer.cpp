/*
 * Prints a page as a plain column of wrapped paragraphs. PrintPage gets a printer DC from the
 * dialog and deletes it after PrintOn has drawn on it. PrintOn takes the text from Paragraphs and
 * measures each paragraph before drawing it, to know where a new page begins.
 */
#include "text/page_printer.h"

#include <vector>

#include "engine/print_dialog.h"

namespace standin {
namespace {

// The page as the paragraphs to print.
std::vector<std::wstring> Paragraphs(const std::wstring& url, const PageContent& page) {
  std::vector<std::wstring> out;
  out.push_back(page.title.empty() ? url : page.title);
  out.push_back(url);
  size_t start = 0;
  // With <= an empty last line counts too: text ending in a newline gives a final empty paragraph,
  // and empty text gives one.
  while (start <= page.text.size()) {
    size_t nl = page.text.find(L'\n', start);
    if (nl == std::wstring::npos) nl = page.text.size();
    out.push_back(page.text.substr(start, nl - start));
    start = nl + 1;
  }
  for (const auto& link : page.links) out.push_back(link.text + L" <" + link.href + L">");
  return out;
}

void PrintOn(HDC dc, const std::wstring& url, const PageContent& page) {
  int dpiY = GetDeviceCaps(dc, LOGPIXELSY), dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  // Half an inch of margin on each side, in device units: 300 at 600 dpi, where the 11-point font
  // is 92 high.
  RECT area{dpiX / 2, dpiY / 2, GetDeviceCaps(dc, HORZRES) - dpiX / 2, GetDeviceCaps(dc, VERTRES) - dpiY / 2};
  HFONT font = CreateFontW(-MulDiv(11, dpiY, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
  HGDIOBJ old = SelectObject(dc, font);
  std::wstring title = page.title.empty() ? url : page.title;
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title.c_str();
  if (StartDocW(dc, &doc) > 0) {
    StartPage(dc);
    int y = area.top;
    for (const auto& para : Paragraphs(url, page)) {
      std::wstring text = para.empty() ? L" " : para;
      RECT r{area.left, 0, area.right, 0};
      DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      int h = r.bottom - r.top;
      // A paragraph that does not fit moves to a new page unless it already starts at the top;
      // otherwise one taller than a page would leave a blank page before it.
      if (y + h > area.bottom && y > area.top) {
        EndPage(dc);
        StartPage(dc);
        SelectObject(dc, font);
        y = area.top;
      }
      r = RECT{area.left, y, area.right, y + h};
      DrawTextW(dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX);
      y += h;
    }
    EndPage(dc);
    EndDoc(dc);
  }
  // The font must be deselected before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace

bool PrintPage(HWND owner, const std::wstring& url, const PageContent& page) {
  HDC printer = AskForPrinter(owner);
  if (!printer) return false;
  PrintOn(printer, url, page);
  DeleteDC(printer);
  return true;
}

}  // namespace standin
