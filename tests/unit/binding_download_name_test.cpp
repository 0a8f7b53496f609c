/*
 * Checks how a suggested download name is reduced to a plain file name that Windows accepts, and
 * how the failure message quotes a name. The rows cover paths, forbidden characters, names with
 * nothing left and reserved device names.
 */
#include <gtest/gtest.h>

#include "binding/logic/download_name.h"

namespace binding {
namespace {

struct NameCase {
  const wchar_t* suggested;
  const wchar_t* saved;
};

class SafeDownloadNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeDownloadNameTest, KeepsOnlyAPlainFileName) {
  EXPECT_EQ(SafeDownloadName(GetParam().suggested), GetParam().saved);
}

// Both kinds of slash cut off what stands before them, but a colon is merely dropped, so
// C:evil.exe becomes Cevil.exe. Dots and blanks go from the end, and a name left empty becomes
// "download". Device names get an underscore in any letter case and with any extension shown;
// com10 and console just begin like one and stay.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeDownloadNameTest,
    ::testing::Values(NameCase{L"relatorio.pdf", L"relatorio.pdf"},
                      NameCase{L"Vendas Março 2024.csv", L"Vendas Março 2024.csv"},
                      NameCase{L"../../Windows/win.ini", L"win.ini"},
                      NameCase{L"..\\..\\autoexec.bat", L"autoexec.bat"},
                      NameCase{L"C:\\Users\\x\\Desktop\\a.txt", L"a.txt"},
                      NameCase{L"C:evil.exe", L"Cevil.exe"},
                      NameCase{L"a<b>c:d\"e|f?g*h.txt", L"abcdefgh.txt"},
                      NameCase{L"tab\there\x01.txt", L"tabhere.txt"},
                      NameCase{L"report.pdf. . ", L"report.pdf"},
                      NameCase{L"   spaced.txt", L"spaced.txt"},
                      NameCase{L"..", L"download"},
                      NameCase{L"dir/", L"download"},
                      NameCase{L"", L"download"},
                      NameCase{L"???", L"download"},
                      NameCase{L"con", L"_con"},
                      NameCase{L"NUL.txt", L"_NUL.txt"},
                      NameCase{L"com1.pdf", L"_com1.pdf"},
                      NameCase{L"LPT9", L"_LPT9"},
                      NameCase{L"console.txt", L"console.txt"},
                      NameCase{L"com10.txt", L"com10.txt"}));

TEST(DownloadFailedText, NamesTheFile) {
  EXPECT_EQ(DownloadFailedText(L"relatorio.pdf"), L"N\u00e3o foi poss\u00edvel salvar o arquivo \"relatorio.pdf\".");
}

}  // namespace
}  // namespace binding
