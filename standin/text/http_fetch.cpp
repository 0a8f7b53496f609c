/*
 * Performs one blocking GET and gathers the outcome in a FetchResult. Fetch opens session,
 * connection and request, sends, and answers an authentication challenge at most once with the
 * given credentials. It then either streams a download to the sink or reads the body as a page,
 * and for a 401 or 407 adds who is asking. A failure before a response returns early with error
 * set, while an HTTP error status is an ordinary result with error 0.
 */
#include "text/http_fetch.h"

#include <winhttp.h>

#include "logic/content_disposition.h"
#include "logic/html_text.h"
#include "runtime/browsers.h"
#include "runtime/trace.h"

namespace standin {
namespace {

constexpr size_t kMaxBody = 8 * 1024 * 1024;

struct Handle {
  HINTERNET h = nullptr;
  ~Handle() { if (h) WinHttpCloseHandle(h); }
};

// The runtime's certificate error codes for WinHTTP's failure flags.
int CertErrorCode(DWORD flags) {
  // Several flags can be set at once and the first match wins: a wrong name on an expired
  // certificate gives -200, not -201. With none of these flags, 0 included, the result is -207.
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) return -200;
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) return -201;
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA) return -202;
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED) return -206;
  return -207;
}

void CALLBACK StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD) {
  if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && context && info)
    *reinterpret_cast<DWORD*>(context) = *reinterpret_cast<DWORD*>(info);
}

std::wstring Header(HINTERNET request, DWORD which) {
  DWORD size = 0;
  // Asks for the size first: this call is meant to fail with ERROR_INSUFFICIENT_BUFFER and put the
  // needed bytes, terminating null included, in size. Another error, such as a missing header,
  // gives an empty string.
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return L"";
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return L"";
  // On success size no longer counts the null: text/html needs 20 bytes at first, then reports 18,
  // which leaves 9 characters.
  value.resize(size / sizeof(wchar_t));
  return value;
}

// A header by its name (those WinHTTP has no index for).
std::wstring NamedHeader(HINTERNET request, const wchar_t* name) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_CUSTOM, name, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return L"";
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CUSTOM, name, value.data(), &size, WINHTTP_NO_HEADER_INDEX))
    return L"";
  value.resize(size / sizeof(wchar_t));
  return value;
}

// Reads until the end, a failure or the size limit, and returns what came up to then without
// telling which it was. The limit is checked after a piece is added, so the result can exceed
// kMaxBody by part of one piece.
std::string ReadBody(HINTERNET request) {
  std::string body;
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available) || available == 0) break;
    size_t old = body.size();
    body.resize(old + available);
    DWORD read = 0;
    if (!WinHttpReadData(request, body.data() + old, available, &read)) {
      body.resize(old);
      break;
    }
    body.resize(old + read);
    if (read == 0 || body.size() > kMaxBody) break;
  }
  return body;
}

// Streams the body to the sink; true when it all came.
bool StreamAttachment(HINTERNET request, const AttachmentSink& sink, int64_t total) {
  int64_t received = 0;
  std::string piece;
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) return false;  // the connection broke
    if (available == 0) break;
    piece.resize(available);
    DWORD read = 0;
    if (!WinHttpReadData(request, piece.data(), available, &read)) return false;
    if (read == 0) break;
    received += read;
    if (!sink.piece(piece.data(), read)) return false;
  }
  // With an announced length a short body is a failure: 600 of 1000 bytes gives false. Without one
  // (total < 0) the end of the data counts as complete.
  return total < 0 || received == total;
}

// Returns the first scheme of the list that the server offers, or 0 when it offers none of them;
// Fetch then returns the challenge unanswered.
DWORD PickScheme(DWORD supported) {
  for (DWORD s : {WINHTTP_AUTH_SCHEME_BASIC, WINHTTP_AUTH_SCHEME_NTLM, WINHTTP_AUTH_SCHEME_NEGOTIATE,
                  WINHTTP_AUTH_SCHEME_DIGEST})
    if (supported & s) return s;
  return 0;
}

}  // namespace

FetchResult Fetch(const std::wstring& url, const FetchOptions& options) {
  FetchResult result;
  result.finalUrl = url;
  const std::wstring proxy = browsers::ProxyServer();
  Handle session{WinHttpOpen(L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) StandinCef/127.3.2",
                             proxy.empty() ? WINHTTP_ACCESS_TYPE_DEFAULT_PROXY : WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                             proxy.empty() ? WINHTTP_NO_PROXY_NAME : proxy.c_str(),
                             WINHTTP_NO_PROXY_BYPASS, 0)};
  if (!session.h) return result.error = GetLastError(), result;
  WinHttpSetTimeouts(session.h, 10000, 10000, 15000, 15000);

  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 with a null pointer makes WinHttpCrackUrl point into url instead of copying.
  // The parts are not null-terminated, so the strings below are built from pointer and length.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) return result.error = GetLastError(), result;
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path += std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  // The fragment stays with the client: /a?q=1#top is requested as /a?q=1.
  size_t hash = path.find(L'#');
  if (hash != std::wstring::npos) path.resize(hash);
  if (path.empty()) path = L"/";

  Handle connection{WinHttpConnect(session.h, host.c_str(), parts.nPort, 0)};
  if (!connection.h) return result.error = GetLastError(), result;
  bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  Handle request{WinHttpOpenRequest(connection.h, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0)};
  if (!request.h) return result.error = GetLastError(), result;

  // Set up before the send: StatusCallback writes certificate failure flags through the context
  // pointer, and the error path below turns this value into certError.
  DWORD secureFailure = 0;
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&secureFailure);
  WinHttpSetOption(request.h, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
  WinHttpSetStatusCallback(request.h, StatusCallback, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);
  if (options.ignoreCertificateErrors) {
    DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                  SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
    WinHttpSetOption(request.h, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
  }

  bool credentialsGiven = false;
  for (;;) {
    if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.h, nullptr)) {
      result.error = GetLastError();
      if (result.error == ERROR_WINHTTP_SECURE_FAILURE) result.certError = CertErrorCode(secureFailure);
      return result;
    }
    DWORD status = 0, size = sizeof status;
    WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    result.status = static_cast<int>(status);
    bool authAsked = status == 401 || status == 407;
    // Credentials are tried once. If they are refused, the second 401 or 407 goes back to the
    // caller instead of looping.
    if (authAsked && options.useCredentials && !credentialsGiven) {
      DWORD supported = 0, first = 0, target = 0;
      if (WinHttpQueryAuthSchemes(request.h, &supported, &first, &target) && PickScheme(supported)) {
        WinHttpSetCredentials(request.h, target, PickScheme(supported), options.user.c_str(),
                              options.password.c_str(), nullptr);
        credentialsGiven = true;
        ReadBody(request.h);  // drain before sending again
        continue;
      }
    }
    break;
  }

  result.contentType = Header(request.h, WINHTTP_QUERY_CONTENT_TYPE);
  std::optional<std::wstring> attachment = AttachmentFileName(NamedHeader(request.h, L"Content-Disposition"));
  // An error answer is read as a page even when it is marked as an attachment. If begins declines,
  // attachment stays true, attachmentComplete false and body empty.
  if (options.attachment && attachment && result.status < 400) {
    result.attachment = true;
    std::wstring length = Header(request.h, WINHTTP_QUERY_CONTENT_LENGTH);
    int64_t total = length.empty() ? -1 : _wtoi64(length.c_str());
    if (options.attachment->begins(attachment->empty() ? UrlFileName(url) : *attachment, total))
      result.attachmentComplete = StreamAttachment(request.h, *options.attachment, total);
    return result;
  }
  result.body = ReadBody(request.h);
  DWORD urlSize = 0;
  WinHttpQueryOption(request.h, WINHTTP_OPTION_URL, nullptr, &urlSize);
  if (urlSize) {
    std::wstring finalUrl(urlSize / sizeof(wchar_t), L'\0');
    if (WinHttpQueryOption(request.h, WINHTTP_OPTION_URL, finalUrl.data(), &urlSize)) {
      finalUrl.resize(wcsnlen(finalUrl.c_str(), finalUrl.size()));
      if (!finalUrl.empty()) result.finalUrl = finalUrl;
    }
  }
  if (result.status == 401 || result.status == 407) {
    result.isProxy = result.status == 407;
    std::wstring challenge =
        Header(request.h, result.isProxy ? WINHTTP_QUERY_PROXY_AUTHENTICATE : WINHTTP_QUERY_WWW_AUTHENTICATE);
    result.authRealm = AuthRealm(challenge);
    result.authScheme = AuthScheme(challenge);
    result.authHost = host;
    result.authPort = parts.nPort;
    if (result.isProxy && !proxy.empty()) {
      // With proxy gate:3128 the host is gate and the port 3128; without a colon the whole string
      // is the host and the port is 80.
      size_t colon = proxy.rfind(L':');
      result.authHost = proxy.substr(0, colon);
      result.authPort = colon == std::wstring::npos ? 80 : _wtoi(proxy.c_str() + colon + 1);
    }
  }
  return result;
}

}  // namespace standin
