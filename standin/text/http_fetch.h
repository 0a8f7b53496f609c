// One GET with WinHTTP, run on a worker thread (it blocks).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace standin {

// Takes a response that is a download (Content-Disposition: attachment)
// instead of the result's body, on the fetching thread.
struct AttachmentSink {
  // Once the headers are in (total < 0: unknown); false reads no further.
  std::function<bool(const std::wstring& fileName, int64_t total)> begins;
  // Each piece of the body as it comes; false stops the transfer.
  std::function<bool(const char* data, size_t size)> piece;
};

struct FetchOptions {
  bool useCredentials = false;
  std::wstring user, password;
  bool ignoreCertificateErrors = false;
  const AttachmentSink* attachment = nullptr;  // null: an attachment is read as a page
};

struct FetchResult {
  DWORD error = 0;          // a WinHTTP/Win32 error; 0 when a response came
  int certError = 0;        // the runtime's certificate error code (error is a secure failure)
  int status = 0;
  std::wstring contentType;
  std::wstring finalUrl;    // after redirects
  std::string body;
  // The response was a download handed to the sink; complete: all of it
  // came (as much as announced).
  bool attachment = false, attachmentComplete = false;
  // A 401 / 407 answer: who asks and how.
  bool isProxy = false;
  std::wstring authHost, authRealm, authScheme;
  int authPort = 0;
};

FetchResult Fetch(const std::wstring& url, const FetchOptions& options);

}  // namespace standin
