/*
 * Looks up a certificate error name in a fixed table by linear search, after dropping an optional
 * "net::" prefix, and falls back to one general code.
 */
#include "chromium/logic/cert_errors.h"

namespace standin::chromium {

namespace {

struct NamedCode {
  std::string_view name;
  int code;
};

// The codes have gaps, at -209 and -216 for instance, so each is stored with its name rather than
// derived from its position.
constexpr NamedCode kCertErrors[] = {
    {"ERR_CERT_COMMON_NAME_INVALID", -200},
    {"ERR_CERT_DATE_INVALID", -201},
    {"ERR_CERT_AUTHORITY_INVALID", -202},
    {"ERR_CERT_CONTAINS_ERRORS", -203},
    {"ERR_CERT_NO_REVOCATION_MECHANISM", -204},
    {"ERR_CERT_UNABLE_TO_CHECK_REVOCATION", -205},
    {"ERR_CERT_REVOKED", -206},
    {"ERR_CERT_INVALID", -207},
    {"ERR_CERT_WEAK_SIGNATURE_ALGORITHM", -208},
    {"ERR_CERT_NON_UNIQUE_NAME", -210},
    {"ERR_CERT_WEAK_KEY", -211},
    {"ERR_CERT_NAME_CONSTRAINT_VIOLATION", -212},
    {"ERR_CERT_VALIDITY_TOO_LONG", -213},
    {"ERR_CERTIFICATE_TRANSPARENCY_REQUIRED", -214},
    {"ERR_CERT_SYMANTEC_LEGACY", -215},
    {"ERR_CERT_KNOWN_INTERCEPTION_BLOCKED", -217},
};

constexpr int kCertInvalid = -207;

}  // namespace

int CertErrorCode(std::string_view errorType) {
  // "net::ERR_CERT_DATE_INVALID" loses five characters and then matches -201.
  if (errorType.starts_with("net::")) errorType.remove_prefix(5);
  for (const NamedCode& entry : kCertErrors)
    if (entry.name == errorType) return entry.code;
  return kCertInvalid;
}

}  // namespace standin::chromium
