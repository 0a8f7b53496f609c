// Chromium's names of certificate errors (the DevTools protocol's
// Security.certificateError "errorType") as the runtime's error codes.
#pragma once

#include <string_view>

namespace standin::chromium {

// The runtime's code (cef_errorcode_t, Chromium's net error numbers) for a
// certificate error named like "ERR_CERT_AUTHORITY_INVALID" or
// "net::ERR_CERT_DATE_INVALID"; an unknown name is ERR_CERT_INVALID (-207),
// so that no certificate error ever reads as success.
int CertErrorCode(std::string_view errorType);

}  // namespace standin::chromium
