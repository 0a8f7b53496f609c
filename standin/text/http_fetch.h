// One GET with WinHTTP, run on a worker thread (it blocks).
#pragma once

#include <windows.h>

#include <string>

namespace standin {

struct FetchOptions {
  bool useCredentials = false;
  std::wstring user, password;
  bool ignoreCertificateErrors = false;
};

struct FetchResult {
  DWORD error = 0;          // a WinHTTP/Win32 error; 0 when a response came
  int certError = 0;        // the runtime's certificate error code (error is a secure failure)
  int status = 0;
  std::wstring contentType;
  std::wstring finalUrl;    // after redirects
  std::string body;
  // A 401 / 407 answer: who asks and how.
  bool isProxy = false;
  std::wstring authHost, authRealm, authScheme;
  int authPort = 0;
};

FetchResult Fetch(const std::wstring& url, const FetchOptions& options);

}  // namespace standin
