// The text view's reading of pages: text, title, links, addresses, charsets.
#include <gtest/gtest.h>

#include "logic/html_text.h"

using namespace standin;

// Runs of blanks, line breaks and non-breaking spaces become one space. The title, comment, style
// and script stay out of the text. Headings, paragraphs and list items get lines of their own,
// while the bold word stays within its line.
TEST(StandinHtmlText, TitleTextAndLinksOfAPage) {
  PageContent page = HtmlToContent(
      L"<!DOCTYPE html><html><head><title> Relat&oacute;rio\n Mensal </title>"
      L"<style>p { color: red }</style><script>if (a < b) document.write('x');</script></head>"
      L"<body><!-- <a href=hidden>no</a> --><h1>Vendas</h1><p>Total:   42 &amp;&nbsp;mais &#233;&#x20AC;</p>"
      L"<ul><li><a href=\"/dois\">Pr&oacute;xima</a></li><li><A HREF='x.html' TARGET=_blank>Nova "
      L"<b>janela</b></A></li><li><a name=anchor>no link</a></li><li><a href=\"/vazio\"></a></ul>"
      L"</body></html>");
  EXPECT_EQ(page.title, L"Relat\u00f3rio Mensal");
  EXPECT_EQ(page.text, L"Vendas\nTotal: 42 & mais \u00e9\u20ac\nPr\u00f3xima\nNova janela\nno link");
  // The body has four anchors outside the comment, but the one without an href is plain text and
  // makes no link.
  ASSERT_EQ(page.links.size(), 3u);
  EXPECT_EQ(page.links[0].text, L"Pr\u00f3xima");
  EXPECT_EQ(page.links[0].href, L"/dois");
  EXPECT_FALSE(page.links[0].newWindow);
  EXPECT_EQ(page.links[1].text, L"Nova janela");
  EXPECT_EQ(page.links[1].href, L"x.html");
  EXPECT_TRUE(page.links[1].newWindow);
  // The empty anchor adds nothing to the page text, so its link gets a substitute label.
  EXPECT_EQ(page.links[2].text, L"(link)");
}

TEST(StandinHtmlText, BrokenMarkupStillGivesItsWords) {
  // An entity that is unknown, malformed or lacks its semicolon stays as written. An unclosed
  // anchor ends where the next one starts or at the end of the page, so c and d become separate
  // links.
  PageContent page = HtmlToContent(L"a &unknown; &#xZZ; &amp <b>b<a href=1>c<a href=2>d");
  EXPECT_EQ(page.text, L"a &unknown; &#xZZ; &amp bcd");
  ASSERT_EQ(page.links.size(), 2u);
  EXPECT_EQ(page.links[0].text, L"c");
  EXPECT_EQ(page.links[1].text, L"d");
  EXPECT_EQ(HtmlToContent(L"").text, L"");
  // A script that is never closed hides the rest of the page, but the words before it are kept.
  EXPECT_EQ(HtmlToContent(L"<p>x<script>never closed").text, L"x");
}

// Cells are parted by one space and rows by one line break, with none after the last row.
TEST(StandinHtmlText, TableRowsAreLinesWithTheirCellsApart) {
  PageContent page = HtmlToContent(
      L"<table><tr><th>Trimestre</th><th>Total</th></tr><tr><td>1\u00ba</td><td>96,00</td></tr></table>");
  EXPECT_EQ(page.text, L"Trimestre Total\n1\u00ba 96,00");
}

TEST(StandinHtmlText, LinksResolveAgainstThePage) {
  // The base has a query and a fragment to show what each kind of link keeps: a lone fragment
  // keeps the query, a lone query keeps only the path. Climbing starts from the folder, so ../up/
  // leads from /mirel_rel/dir/ to /mirel_rel/up/, and further steps stop at the root.
  const std::wstring base = L"http://intranet/mirel_rel/dir/page.html?q=1#top";
  struct Case {
    const wchar_t* href;
    const wchar_t* expected;
  } cases[] = {
      {L"https://other/x", L"https://other/x"},
      {L"about:blank", L"about:blank"},
      {L"//cdn/y", L"http://cdn/y"},
      {L"/abs?z=2", L"http://intranet/abs?z=2"},
      {L"next.html", L"http://intranet/mirel_rel/dir/next.html"},
      {L"../up/./a.html#s", L"http://intranet/mirel_rel/up/a.html#s"},
      {L"../../../../root", L"http://intranet/root"},
      {L"?p=3", L"http://intranet/mirel_rel/dir/page.html?p=3"},
      {L"#frag", L"http://intranet/mirel_rel/dir/page.html?q=1#frag"},
      {L"sub/", L"http://intranet/mirel_rel/dir/sub/"},
      {L"  spaced.html ", L"http://intranet/mirel_rel/dir/spaced.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveUrl(base, c.href), c.expected) << c.href;
  // A base without a path counts as the root, and its port is kept.
  EXPECT_EQ(ResolveUrl(L"http://host:8080", L"a"), L"http://host:8080/a");
}

// The scheme is what stands before the first colon, lower-cased, and must begin with a letter. A
// drive path therefore reads as scheme c.
TEST(StandinHtmlText, SchemesOfAddresses) {
  EXPECT_EQ(UrlScheme(L"HTTP://x"), L"http");
  EXPECT_EQ(UrlScheme(L"about:blank"), L"about");
  EXPECT_EQ(UrlScheme(L"relatorio"), L"");
  EXPECT_EQ(UrlScheme(L"c:\\x"), L"c");
  EXPECT_EQ(UrlScheme(L"1http://x"), L"");
  EXPECT_EQ(UrlScheme(L":x"), L"");
}

// The content type's charset decides, quoted or not; without one the bytes are read as UTF-8 and a
// leading byte order mark is dropped. The byte E7 is a letter in ISO-8859-1 but invalid alone in
// UTF-8, where it becomes U+FFFD and the text after it is kept.
TEST(StandinHtmlText, BodiesDecodeByTheirCharset) {
  EXPECT_EQ(DecodeBody("a\xC3\xA7\xC3\xA3o \xE2\x82\xAC", L"text/html; charset=UTF-8"), L"a\u00e7\u00e3o \u20ac");
  EXPECT_EQ(DecodeBody("\xEF\xBB\xBFok", L""), L"ok");
  EXPECT_EQ(DecodeBody("a\xE7\xE3o", L"text/plain; Charset=\"ISO-8859-1\""), L"a\u00e7\u00e3o");
  EXPECT_EQ(DecodeBody("a\xE7o", L"text/html"), L"a\ufffdo");   // not UTF-8
  EXPECT_EQ(DecodeBody("x\xC3", L"text/html"), L"x\ufffd");      // cut short
}

// A quoted realm may hold a comma, while an unquoted one ends there. The parameter name must match
// whole, so myrealm gives nothing.
TEST(StandinHtmlText, CredentialChallenges) {
  EXPECT_EQ(AuthScheme(L"Basic realm=\"Relat\u00f3rios\""), L"Basic");
  EXPECT_EQ(AuthRealm(L"Basic realm=\"Relat\u00f3rios\""), L"Relat\u00f3rios");
  EXPECT_EQ(AuthRealm(L"Digest nonce=\"n\", realm=intranet, qop=auth"), L"intranet");
  EXPECT_EQ(AuthRealm(L"Basic realm=\"A, B\", charset=UTF-8"), L"A, B");
  EXPECT_EQ(AuthRealm(L"Negotiate"), L"");
  EXPECT_EQ(AuthRealm(L"Basic myrealm=\"no\""), L"");
}

// The address and the reason stand on separate lines.
TEST(StandinHtmlText, ErrorPageNamesTheAddress) {
  PageContent page = ErrorContent(L"http://x/", L"Erro de rede 12029.");
  EXPECT_EQ(page.title, L"Erro");
  EXPECT_EQ(page.text, L"N\u00e3o foi poss\u00edvel abrir http://x/\nErro de rede 12029.");
  EXPECT_TRUE(page.links.empty());
}

// A large report page (over 510 KB) with a script and a style element in every
// row and bare ampersands: every row's words, none of the scripts'. Reading
// it is one pass over the page.
TEST(StandinHtmlText, LargePageWithManyScriptsAndStyles) {
  const int rows = 5000;
  std::wstring html = L"<title>Grande</title>";
  for (int i = 0; i < rows; ++i)
    html += L"<SCRIPT>document.write('<p>oculto</p>');</SCRIPT><style>p { margin: 0 }</Style>"
            L"<p>Linha " + std::to_wstring(i) + L" & mais & &amp; fim</p>";
  ASSERT_GT(html.size(), 510000u);
  PageContent page = HtmlToContent(html);
  EXPECT_EQ(page.title, L"Grande");
  // Each script holds a paragraph tag inside a string, so reading tags within scripts would let
  // this word through. The closing tags vary in letter case too.
  EXPECT_EQ(page.text.find(L"oculto"), std::wstring::npos);
  EXPECT_EQ(page.text.find(L"margin"), std::wstring::npos);
  size_t lines = 0;
  for (wchar_t c : page.text) lines += c == L'\n';
  // Line breaks stand between rows, not after them: 5000 rows give 4999.
  EXPECT_EQ(lines + 1, static_cast<size_t>(rows));
  // A bare ampersand stays and the entity is decoded, so both look alike in the result.
  EXPECT_EQ(page.text.substr(0, page.text.find(L'\n')), L"Linha 0 & mais & & fim");
  EXPECT_EQ(page.text.substr(page.text.rfind(L'\n') + 1),
            L"Linha " + std::to_wstring(rows - 1) + L" & mais & & fim");
}
