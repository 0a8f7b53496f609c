// The arithmetic and tables behind the Chromium engine: frames, page size and
// DPI, printed sheets, the DevTools endpoint file, origins and input names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chromium/logic/base64.h"
#include "chromium/logic/cert_errors.h"
#include "chromium/logic/devtools_port.h"
#include "chromium/logic/input_mapping.h"
#include "chromium/logic/origin.h"
#include "chromium/logic/page_geometry.h"

using namespace standin::chromium;

TEST(ChromiumBase64, DecodesPaddedUnpaddedAndRejectsJunk) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  for (const Case& c : std::vector<Case>{{"", ""},
                                         {"TQ==", "M"},
                                         {"TWE=", "Ma"},
                                         {"TWFu", "Man"},
                                         {"TWE", "Ma"},
                                         {"/9j/", "\xff\xd8\xff"}}) {
    std::vector<uint8_t> out = {1, 2, 3};  // old contents are replaced
    ASSERT_TRUE(DecodeBase64(c.text, out)) << c.text;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
  }
  std::vector<uint8_t> out;
  EXPECT_FALSE(DecodeBase64("TW!u", out));
  EXPECT_FALSE(DecodeBase64("TWFuT", out));  // a lone sixth of a byte
}

TEST(ChromiumViewport, LaysOutInCssPixelsAndRendersAtTheMonitorsScale) {
  EXPECT_EQ(ViewportFor(800, 600, 96), (Viewport{800, 600, 1.0}));
  EXPECT_EQ(ViewportFor(1200, 900, 144), (Viewport{800, 600, 1.5}));
  EXPECT_EQ(ViewportFor(1600, 1200, 192), (Viewport{800, 600, 2.0}));
  // An odd device size rounds up: the frame never comes out short of the window.
  EXPECT_EQ(ViewportFor(1201, 901, 144), (Viewport{801, 601, 1.5}));
  // A window of no size still gives the page a pixel.
  EXPECT_EQ(ViewportFor(0, 0, 96), (Viewport{1, 1, 1.0}));
  // Zoomed: bigger CSS pixels, at any DPI.
  EXPECT_EQ(ViewportFor(800, 600, 96, 1.25), (Viewport{640, 480, 1.25}));
  EXPECT_EQ(ViewportFor(1200, 900, 144, 0.5), (Viewport{1600, 1200, 0.75}));
  EXPECT_DOUBLE_EQ(ToCss(300, 1.5), 200.0);
}

TEST(ChromiumPrintPlan, FitsThePageWidthAndCutsItIntoSheets) {
  // A 800 x 2500 CSS page on a 4800 x 6600 printable area (8 x 11 in at 600 DPI).
  PrintPlan plan = PlanPrint(800, 2500, 4800, 6600, 4000);
  EXPECT_DOUBLE_EQ(plan.printerPixelsPerCss, 6.0);
  EXPECT_DOUBLE_EQ(plan.captureScale, 5.0);  // capped at 4000 capture pixels wide
  EXPECT_DOUBLE_EQ(plan.pageCssHeight, 1100.0);
  EXPECT_EQ(plan.pageCount, 3);
  CssRect last = SheetRect(plan, 2, 800, 2500);
  EXPECT_DOUBLE_EQ(last.y, 2200.0);
  EXPECT_DOUBLE_EQ(last.height, 300.0);  // only what is left of the page
  // A page exactly one sheet long prints one sheet; an empty one prints none.
  EXPECT_EQ(PlanPrint(800, 1100, 4800, 6600, 0).pageCount, 1);
  EXPECT_EQ(PlanPrint(0, 0, 4800, 6600, 0).pageCount, 0);
}

TEST(ChromiumDevToolsPort, ReadsPortAndBrowserPathOnlyWhenComplete) {
  auto endpoint = ParseDevToolsActivePort("39221\n/devtools/browser/ab-12\n");
  ASSERT_TRUE(endpoint);
  EXPECT_EQ(endpoint->port, 39221);
  EXPECT_EQ(endpoint->browserPath, "/devtools/browser/ab-12");
  EXPECT_TRUE(ParseDevToolsActivePort("80\r\n/devtools/browser/x"));
  for (const char* bad : {"", "39221", "39221\n", "39221\n/devtools/browser/", "0\n/devtools/browser/x",
                          "70000\n/devtools/browser/x", "12a\n/devtools/browser/x",
                          "39221\n/json/version"})
    EXPECT_FALSE(ParseDevToolsActivePort(bad)) << bad;
}

TEST(ChromiumOrigin, SplitsHostAndPortWithTheSchemesDefault) {
  struct Case {
    const char* origin;
    const char* host;
    int port;
  };
  for (const Case& c : std::vector<Case>{{"http://intranet", "intranet", 80},
                                         {"https://intranet", "intranet", 443},
                                         {"http://127.0.0.1:8080", "127.0.0.1", 8080},
                                         {"http://[::1]:81", "[::1]", 81},
                                         {"http://[::1]", "[::1]", 80},
                                         {"proxy:3128", "proxy", 3128},
                                         {"h:65535", "h", 65535},
                                         // No port: not digits, or more than a port can be.
                                         {"http://h:8x", "h", 80},
                                         {"h:65536", "h", 0},
                                         {"https://h:99999999999", "h", 443},
                                         {"h:99999999999999999999999", "h", 0}}) {
    std::string host;
    int port = -1;
    SplitOrigin(c.origin, host, port);
    EXPECT_EQ(host, c.host) << c.origin;
    EXPECT_EQ(port, c.port) << c.origin;
  }
}

TEST(ChromiumCertErrors, NamesBecomeTheRuntimesCodesAndAnUnknownOneIsStillAnError) {
  struct Case {
    const char* name;
    int code;
  };
  for (const Case& c : std::vector<Case>{{"ERR_CERT_COMMON_NAME_INVALID", -200},
                                         {"ERR_CERT_DATE_INVALID", -201},
                                         {"ERR_CERT_AUTHORITY_INVALID", -202},
                                         {"net::ERR_CERT_AUTHORITY_INVALID", -202},
                                         {"ERR_CERT_REVOKED", -206},
                                         {"ERR_CERT_KNOWN_INTERCEPTION_BLOCKED", -217},
                                         {"ERR_CERT_SOMETHING_NEW", -207},
                                         {"", -207}})
    EXPECT_EQ(CertErrorCode(c.name), c.code) << c.name;
}

TEST(ChromiumInput, NamesKeysModifiersAndText) {
  EXPECT_EQ(KeyNamesForVirtualKey(0x0D, false).key, "Enter");
  EXPECT_EQ(KeyNamesForVirtualKey(0x25, false).code, "ArrowLeft");
  EXPECT_EQ(KeyNamesForVirtualKey('A', false).key, "a");
  EXPECT_EQ(KeyNamesForVirtualKey('A', true).key, "A");
  EXPECT_EQ(KeyNamesForVirtualKey('A', true).code, "KeyA");
  EXPECT_EQ(KeyNamesForVirtualKey('7', false).code, "Digit7");
  EXPECT_EQ(KeyNamesForVirtualKey(0x7B, false).key, "F12");
  EXPECT_TRUE(KeyNamesForVirtualKey(0xBA, false).key.empty());  // learnt from its character
  EXPECT_EQ(ModifierBits(true, true, false, true), 1 | 2 | 8);
  EXPECT_TRUE(IsPageText(L'a'));
  EXPECT_TRUE(IsPageText(L'\u00e1'));
  EXPECT_TRUE(IsPageText(L'\r'));  // Enter's character submits forms
  EXPECT_FALSE(IsPageText(L'\b'));
  EXPECT_FALSE(IsPageText(L'\t'));
  EXPECT_DOUBLE_EQ(WheelPixels(-240), -200.0);
}

TEST(ChromiumInput, ShowsThePagesCursorShapes) {
  EXPECT_EQ(CursorForCss("pointer"), CursorShape::Hand);
  EXPECT_EQ(CursorForCss("text"), CursorShape::IBeam);
  EXPECT_EQ(CursorForCss("col-resize"), CursorShape::SizeWE);
  EXPECT_EQ(CursorForCss("not-allowed"), CursorShape::No);
  EXPECT_EQ(CursorForCss("default"), CursorShape::Arrow);
  EXPECT_EQ(CursorForCss("url(x.cur), auto"), CursorShape::Arrow);
  EXPECT_NE(CursorProbeScript(10, 20.5).find("(10.0,20.5)"), std::string::npos);
}
