/*
 * Checks the two places a download's file name can come from: the Content-Disposition header and
 * the last path segment of the address. AttachmentFileName gives no value when the header asks for
 * no download, and an empty name when it asks for one without naming the file.
 */
#include <gtest/gtest.h>

#include "logic/content_disposition.h"

namespace standin {
namespace {

struct DispositionCase {
  const wchar_t* header;
  bool download;
  const wchar_t* name;
};

class AttachmentFileNameTest : public ::testing::TestWithParam<DispositionCase> {};

TEST_P(AttachmentFileNameTest, ReadsTheHeader) {
  auto name = AttachmentFileName(GetParam().header);
  // Stops the test on a mismatch, so the name is compared only where a download was expected.
  ASSERT_EQ(name.has_value(), GetParam().download);
  if (name) {
    EXPECT_EQ(*name, GetParam().name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, AttachmentFileNameTest,
    ::testing::Values(DispositionCase{L"attachment; filename=\"relatorio.pdf\"", true, L"relatorio.pdf"},
                      DispositionCase{L"Attachment;filename=dados.csv", true, L"dados.csv"},
                      DispositionCase{L"attachment", true, L""},
                      DispositionCase{L"attachment; filename=\"a;b.txt\"; size=3", true, L"a;b.txt"},
                      DispositionCase{L"attachment; filename=\"x.pdf\"; filename*=UTF-8''Relat%C3%B3rio.pdf", true,
                                      L"Relat\u00f3rio.pdf"},
                      DispositionCase{L"inline; filename=\"page.html\"", false, L""},
                      DispositionCase{L"", false, L""}));

TEST(UrlFileName, LastSegmentWithoutQuery) {
  EXPECT_EQ(UrlFileName(L"http://h:8/export/vendas.csv?x=1#y"), L"vendas.csv");
  EXPECT_EQ(UrlFileName(L"http://h/"), L"");
  EXPECT_EQ(UrlFileName(L"http://h"), L"");
}

}  // namespace
}  // namespace standin
