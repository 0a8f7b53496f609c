// What the text view makes of a page: its title, its readable text and its
// links. A deliberately small reading of HTML: enough to show a report page's
// words and let the user follow its links, not a browser's parser.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct PageLink {
  std::wstring text;  // the link's words ("(link)" when it has none)
  std::wstring href;  // as written in the page (unresolved)
  bool newWindow = false;  // target="_blank": the page asks for a pop-up
};

struct PageContent {
  std::wstring title;
  std::wstring text;  // paragraphs separated by "\n", blanks collapsed
  std::vector<PageLink> links;
};

// Reads html (already decoded to UTF-16). Script and style contents are
// skipped; entities are decoded; block elements start new lines.
PageContent HtmlToContent(const std::wstring& html);

// Plain text shown as it is (a text/plain response).
PageContent PlainTextContent(const std::wstring& text);

// The absolute address that href names on a page at base (http/https/other
// absolute addresses are kept; "//host", "/path", "?query", "#frag" and
// relative paths with "." and ".." resolved against base).
std::wstring ResolveUrl(const std::wstring& base, const std::wstring& href);

// The response body as UTF-16: the charset of the Content-Type header when it
// is ISO-8859-1/Latin-1/Windows-1252, else UTF-8 (invalid bytes become U+FFFD).
std::wstring DecodeBody(const std::string& body, const std::wstring& contentType);

// The realm of a WWW-Authenticate / Proxy-Authenticate value ("" if none).
std::wstring AuthRealm(const std::wstring& challenge);
// Its scheme, the first word ("Basic", "Digest", ...).
std::wstring AuthScheme(const std::wstring& challenge);

// The scheme of an address in lower case, "" when it has none.
std::wstring UrlScheme(const std::wstring& url);

// The text of the page the text view shows for an address it cannot open.
PageContent ErrorContent(const std::wstring& url, const std::wstring& reason);

}  // namespace standin
