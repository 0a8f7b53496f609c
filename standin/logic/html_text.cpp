/*
 * Turns a response into the title, text and links of a text view, and holds the address and header
 * helpers that go with it. DecodeBody yields the wide text that HtmlToContent expects, which then
 * walks the markup once and hands raw runs of characters to the title, the current line and the
 * open link. Character references are decoded and blanks collapsed when such a run is complete,
 * after the tags have been cut out, so "&lt;b&gt;" ends up as words and not as a tag. Link
 * addresses stay as written until ResolveUrl joins them with the page's address.
 */
#include "logic/html_text.h"

#include <cwctype>

namespace standin {
namespace {

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f'; }

void AppendCodePoint(std::wstring& out, unsigned long cp) {
  // Zero, surrogate halves and values past the Unicode range cannot stand as characters, so they
  // become U+FFFD. Callers may therefore pass any number they have parsed.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  // Where wchar_t has 16 bits, as on Windows, a code point from 0x10000 up needs a surrogate pair;
  // a wider wchar_t holds it whole.
  if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (cp >> 10));
    out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<wchar_t>(cp);
  }
}

constexpr size_t kLongestReference = 12;  // "#x10FFFF" and the names below fit

// Decodes character references; an unknown one stays as written.
std::wstring DecodeEntities(const std::wstring& s) {
  struct Named { const wchar_t* name; wchar_t ch; };
  static const Named kNamed[] = {
      {L"amp", L'&'},       {L"lt", L'<'},        {L"gt", L'>'},        {L"quot", L'"'},
      {L"apos", L'\''},     {L"nbsp", 0xA0},      {L"copy", 0xA9},      {L"reg", 0xAE},
      {L"aacute", 0xE1},    {L"eacute", 0xE9},    {L"iacute", 0xED},    {L"oacute", 0xF3},
      {L"uacute", 0xFA},    {L"atilde", 0xE3},    {L"otilde", 0xF5},    {L"ccedil", 0xE7},
      {L"acirc", 0xE2},     {L"ecirc", 0xEA},     {L"ocirc", 0xF4},     {L"agrave", 0xE0},
      {L"Aacute", 0xC1},    {L"Eacute", 0xC9},    {L"Ccedil", 0xC7},    {L"Atilde", 0xC3},
      {L"ndash", 0x2013},   {L"mdash", 0x2014},   {L"hellip", 0x2026},  {L"euro", 0x20AC},
  };
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != L'&') {
      out += s[i];
      continue;
    }
    // A reference is short: look no further than its longest length for the
    // ';', so a text full of '&' is still read in one pass.
    size_t semi = s.substr(i + 1, kLongestReference).find(L';');
    if (semi == std::wstring::npos) {
      out += s[i];
      continue;
    }
    // Turns the offset within the short window into an index of s: for "&lt;" at index 0 the
    // window gives 2, so semi becomes 3 and ref is "lt".
    semi += i + 1;
    std::wstring ref = s.substr(i + 1, semi - i - 1);
    bool done = false;
    if (ref.size() > 1 && ref[0] == L'#') {
      bool hex = ref[1] == L'x' || ref[1] == L'X';
      std::wstring digits = ref.substr(hex ? 2 : 1);
      unsigned long cp = 0;
      bool ok = !digits.empty();
      for (wchar_t c : digits) {
        int d = (c >= L'0' && c <= L'9') ? c - L'0'
                : (hex && c >= L'a' && c <= L'f') ? c - L'a' + 10
                : (hex && c >= L'A' && c <= L'F') ? c - L'A' + 10 : -1;
        // The range test comes before the multiplication, so cp stays small enough not to
        // overflow. The last digit may still push it past 0x10FFFF, which AppendCodePoint turns
        // into U+FFFD.
        if (d < 0 || cp > 0x10FFFF) { ok = false; break; }
        cp = cp * (hex ? 16 : 10) + d;
      }
      if (ok) {
        AppendCodePoint(out, cp);
        done = true;
      }
    } else {
      // Names compare with letter case, since "Aacute" and "aacute" are different letters.
      for (const auto& n : kNamed)
        if (ref == n.name) {
          out += n.ch;
          done = true;
          break;
        }
    }
    // The loop's own step then passes the ';'. An unknown reference puts out just its '&', and the
    // characters after it follow as ordinary text.
    if (done) i = semi;
    else out += s[i];
  }
  return out;
}

// Collapses blanks to single spaces and trims, as a browser shows text.
std::wstring CollapseSpaces(const std::wstring& s) {
  std::wstring out;
  bool space = false;
  for (wchar_t c : s) {
    if (IsSpace(c) || c == 0xA0) {
      space = true;
    } else {
      // A blank is written when the next word arrives, so leading and trailing ones drop out: "  a
      // \n b " gives "a b".
      if (space && !out.empty()) out += L' ';
      space = false;
      out += c;
    }
  }
  return out;
}

// The value of attribute name inside a tag's text ("a href=x target=_blank").
std::wstring Attribute(const std::wstring& tag, const std::wstring& name) {
  // Lowering goes character by character, so positions found in lower are valid in tag, from which
  // the value is taken with its letter case intact. The name passed in must be lower case already.
  std::wstring lower = Lower(tag);
  size_t pos = 0;
  while ((pos = lower.find(name, pos)) != std::wstring::npos) {
    // A blank must stand before the name, so a search for "href" passes over "data-href=x".
    bool startOk = pos > 0 && IsSpace(lower[pos - 1]);
    size_t p = pos + name.size();
    while (p < tag.size() && IsSpace(tag[p])) ++p;
    if (!startOk || p >= tag.size() || tag[p] != L'=') {
      pos += name.size();
      continue;
    }
    ++p;
    while (p < tag.size() && IsSpace(tag[p])) ++p;
    if (p >= tag.size()) return L"";
    wchar_t quote = tag[p];
    if (quote == L'"' || quote == L'\'') {
      size_t end = tag.find(quote, p + 1);
      // A value whose closing quote is absent runs to the end of the tag.
      if (end == std::wstring::npos) end = tag.size();
      return DecodeEntities(tag.substr(p + 1, end - p - 1));
    }
    size_t end = p;
    while (end < tag.size() && !IsSpace(tag[end]) && tag[end] != L'>') ++end;
    return DecodeEntities(tag.substr(p, end - p));
  }
  return L"";
}

bool IsBlockTag(const std::wstring& name) {
  static const wchar_t* kBlocks[] = {L"p",  L"div", L"br", L"h1", L"h2", L"h3", L"h4", L"h5",
                                     L"h6", L"li",  L"ul", L"ol", L"tr", L"table", L"hr",
                                     L"pre", L"section", L"article", L"header", L"footer",
                                     L"nav", L"blockquote", L"form", L"dt", L"dd"};
  for (auto* b : kBlocks)
    if (name == b) return true;
  return false;
}

// Text gathered line by line: each block boundary closes the current line.
class TextBuilder {
 public:
  void Add(const std::wstring& raw) { line_ += raw; }
  void Break() {
    // Decoding waits for the whole line, so blanks on both sides of an inline tag collapse
    // together and "&nbsp;" counts as a blank too.
    std::wstring line = CollapseSpaces(DecodeEntities(line_));
    line_.clear();
    // Blank lines are dropped, so nested or adjacent block tags leave no gaps in the text.
    if (line.empty()) return;
    if (!text_.empty()) text_ += L'\n';
    text_ += line;
  }
  std::wstring Finish() {
    // Closes the last line, which may have no block tag after it.
    Break();
    return text_;
  }

 private:
  std::wstring line_, text_;
};

}  // namespace

PageContent HtmlToContent(const std::wstring& html) {
  PageContent page;
  TextBuilder text;
  bool inTitle = false, inLink = false;
  std::wstring titleRaw, linkRaw;
  PageLink link;
  // Lowered once: the ends of script and style elements are looked for in it.
  const std::wstring lower = Lower(html);
  size_t i = 0;
  while (i < html.size()) {
    if (html[i] != L'<') {
      size_t next = html.find(L'<', i);
      if (next == std::wstring::npos) next = html.size();
      std::wstring chunk = html.substr(i, next - i);
      if (inTitle) titleRaw += chunk;
      else text.Add(chunk);
      // A link's words go both to the link and to the page text or title, so the text still reads
      // as a whole.
      if (inLink) linkRaw += chunk;
      i = next;
      continue;
    }
    if (html.compare(i, 4, L"<!--") == 0) {
      size_t end = html.find(L"-->", i + 4);
      // An unclosed comment swallows the rest of the page.
      i = end == std::wstring::npos ? html.size() : end + 3;
      continue;
    }
    size_t end = html.find(L'>', i);
    if (end == std::wstring::npos) end = html.size();
    std::wstring tag = html.substr(i + 1, end - i - 1);
    i = end + 1;
    bool closing = !tag.empty() && tag[0] == L'/';
    size_t nameStart = closing ? 1 : 0, nameEnd = nameStart;
    // Stopping at '/' makes "<br/>" yield the name "br".
    while (nameEnd < tag.size() && !IsSpace(tag[nameEnd]) && tag[nameEnd] != L'/' &&
           tag[nameEnd] != L'>')
      ++nameEnd;
    std::wstring name = Lower(tag.substr(nameStart, nameEnd - nameStart));
    if (!closing && (name == L"script" || name == L"style")) {
      size_t close = lower.find(L"</" + name, i);
      // Continues at the closing tag itself, which the next round reads as an ordinary tag without
      // effect. Any '<' inside the script is thereby skipped and cannot open a tag.
      i = close == std::wstring::npos ? html.size() : close;
      continue;
    }
    if (name == L"title") {
      inTitle = !closing;
    } else if (name == L"a") {
      if (!closing) {
        if (inLink) {  // an unclosed link ends where the next one starts
          link.text = CollapseSpaces(DecodeEntities(linkRaw));
          page.links.push_back(link);
        }
        link = PageLink{};
        link.href = Attribute(tag, L"href");
        link.newWindow = Lower(Attribute(tag, L"target")) == L"_blank";
        // An anchor without an address, such as a jump target, opens no link, and its closing tag
        // is then ignored.
        inLink = !link.href.empty();
        linkRaw.clear();
      } else if (inLink) {
        link.text = CollapseSpaces(DecodeEntities(linkRaw));
        if (link.text.empty()) link.text = L"(link)";
        page.links.push_back(link);
        inLink = false;
      }
    } else if (IsBlockTag(name)) {
      text.Break();
    } else if (name == L"td" || name == L"th") {
      text.Add(L" ");  // cells of a row stay apart on its line
    }
  }
  // A link still open at the end of the page is kept with the words gathered so far.
  if (inLink) {
    link.text = CollapseSpaces(DecodeEntities(linkRaw));
    if (link.text.empty()) link.text = L"(link)";
    page.links.push_back(link);
  }
  page.title = CollapseSpaces(DecodeEntities(titleRaw));
  page.text = text.Finish();
  return page;
}

PageContent PlainTextContent(const std::wstring& text) {
  PageContent page;
  std::wstring t;
  // Dropping the carriage returns leaves "\n" as the line break; other blanks stay, unlike in HTML
  // text.
  for (wchar_t c : text)
    if (c != L'\r') t += c;
  page.text = t;
  return page;
}

std::wstring UrlScheme(const std::wstring& url) {
  size_t colon = url.find(L':');
  if (colon == std::wstring::npos || colon == 0) return L"";
  for (size_t i = 0; i < colon; ++i) {
    wchar_t c = url[i];
    bool ok = std::iswalpha(c) || (i > 0 && (std::iswdigit(c) || c == L'+' || c == L'-' || c == L'.'));
    if (!ok || c > 0x7F) return L"";
  }
  return Lower(url.substr(0, colon));
}

namespace {

// Removes "." and ".." segments of an absolute path.
std::wstring NormalizePath(const std::wstring& path) {
  std::vector<std::wstring> parts;
  size_t start = 1;
  bool trailing = false;
  // The test includes the end of the path, so a final '/' gives one last empty segment and "/a/"
  // keeps its slash.
  while (start <= path.size()) {
    size_t slash = path.find(L'/', start);
    if (slash == std::wstring::npos) slash = path.size();
    std::wstring seg = path.substr(start, slash - start);
    trailing = false;
    if (seg == L"..") {
      // A ".." at the root has nothing to remove and is ignored.
      if (!parts.empty()) parts.pop_back();
      trailing = true;
    } else if (seg == L".") {
      trailing = true;
    } else {
      parts.push_back(seg);
    }
    start = slash + 1;
  }
  std::wstring out;
  for (auto& p : parts) out += L"/" + p;
  // A path ending in "." or ".." names a directory: "/a/b/.." gives "/a/".
  if (trailing || out.empty()) out += L"/";
  return out;
}

}  // namespace

std::wstring ResolveUrl(const std::wstring& base, const std::wstring& hrefIn) {
  std::wstring href = CollapseSpaces(hrefIn);
  if (href.empty()) return base;
  if (!UrlScheme(href).empty()) return href;
  std::wstring scheme = UrlScheme(base);
  if (scheme.empty()) return href;
  size_t authStart = scheme.size() + 1;
  bool hasAuthority = base.compare(authStart, 2, L"//") == 0;
  if (href.compare(0, 2, L"//") == 0) return scheme + L":" + href;
  size_t pathStart = base.size();
  if (hasAuthority) {
    size_t p = base.find_first_of(L"/?#", authStart + 2);
    pathStart = p == std::wstring::npos ? base.size() : p;
  } else {
    pathStart = authStart;
  }
  std::wstring origin = base.substr(0, pathStart);
  std::wstring rest = base.substr(pathStart);
  size_t q = rest.find_first_of(L"?#");
  std::wstring path = rest.substr(0, q);
  std::wstring query = q == std::wstring::npos ? L"" : rest.substr(q);
  size_t hash = query.find(L'#');
  std::wstring queryNoFrag = hash == std::wstring::npos ? query : query.substr(0, hash);
  if (path.empty()) path = L"/";
  if (href[0] == L'#') return origin + path + queryNoFrag + href;
  if (href[0] == L'?') return origin + path + href;
  // The query and fragment are split off first, so dots and slashes in them are not taken for path
  // segments.
  size_t hq = href.find_first_of(L"?#");
  std::wstring hpath = href.substr(0, hq);
  std::wstring htail = hq == std::wstring::npos ? L"" : href.substr(hq);
  // hpath cannot be empty here, because an empty href and one starting with '#' or '?' have
  // already returned. A relative path replaces what follows the last '/' of the base path.
  std::wstring full = hpath[0] == L'/' ? hpath : path.substr(0, path.rfind(L'/') + 1) + hpath;
  return origin + NormalizePath(full) + htail;
}

std::wstring DecodeBody(const std::string& body, const std::wstring& contentType) {
  std::wstring type = Lower(contentType);
  size_t cs = type.find(L"charset=");
  std::wstring charset;
  if (cs != std::wstring::npos) {
    charset = type.substr(cs + 8);
    size_t end = charset.find_first_of(L"; ");
    if (end != std::wstring::npos) charset = charset.substr(0, end);
    if (!charset.empty() && charset[0] == L'"') charset = charset.substr(1, charset.find(L'"', 1) - 1);
  }
  std::wstring out;
  if (charset == L"iso-8859-1" || charset == L"latin1" || charset == L"windows-1252" ||
      charset == L"latin-1") {
    for (unsigned char c : body) out += static_cast<wchar_t>(c);
    return out;
  }
  size_t i = 0;
  // A byte order mark is skipped so that it does not show up as a character.
  if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  while (i < body.size()) {
    unsigned char c = body[i];
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= body.size()) {
      AppendCodePoint(out, 0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload, and each later byte adds six bits: E2 82 AC gives 2,
    // then 0x82, then 0x20AC.
    unsigned long cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = body[i + k];
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      AppendCodePoint(out, 0xFFFD);
      // Stepping over the lead byte alone lets the byte that broke the sequence be read afresh: C3
      // 41 gives U+FFFD and then "A".
      ++i;
      continue;
    }
    AppendCodePoint(out, cp);
    i += extra + 1;
  }
  return out;
}

std::wstring AuthScheme(const std::wstring& challenge) {
  size_t start = 0;
  while (start < challenge.size() && IsSpace(challenge[start])) ++start;
  size_t end = start;
  while (end < challenge.size() && !IsSpace(challenge[end]) && challenge[end] != L',') ++end;
  return challenge.substr(start, end - start);
}

std::wstring AuthRealm(const std::wstring& challenge) {
  // The parameters are reshaped to look like a tag's attributes, so Attribute can find the realm.
  // Blanks in place of commas give it the blank it needs before a name, while realm="a, b" keeps
  // its comma.
  std::wstring params = challenge.substr(AuthScheme(challenge).size());
  bool quoted = false;
  for (auto& c : params) {  // parameters are comma-separated, outside quotes
    if (c == L'"') quoted = !quoted;
    if (c == L',' && !quoted) c = L' ';
  }
  return Attribute(L" " + params, L"realm");
}

PageContent ErrorContent(const std::wstring& url, const std::wstring& reason) {
  PageContent page;
  page.title = L"Erro";
  page.text = L"N\u00e3o foi poss\u00edvel abrir " + url;
  // The reason gets a line of its own, and without one the text stays a single line.
  if (!reason.empty()) page.text += L"\n" + reason;
  return page;
}

}  // namespace standin
