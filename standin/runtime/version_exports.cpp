// cef_api_hash and cef_version_info: compiled into each library of its own,
// with its version (STANDIN_VERSION_*) and, for the other_hash variant,
// another platform hash (STANDIN_OTHER_API_HASH).
#include <string>

#include "capi/cef_capi.h"
#include "runtime/trace.h"

using namespace standin;

extern "C" {

const char* CEF_EXPORT cef_api_hash(int entry) {
#ifdef STANDIN_OTHER_API_HASH
  static const char kPlatform[] = "0123456789abcdef0123456789abcdef01234567";
#else
  static const char kPlatform[] = CEF_API_HASH_PLATFORM;
#endif
  const char* hash = entry == 0   ? kPlatform
                     : entry == 1 ? CEF_API_HASH_UNIVERSAL
                     : entry == 2 ? CEF_COMMIT_HASH
                                  : nullptr;
  Trace("api_hash", "entry=" + std::to_string(entry) + " ret=" + (hash ? hash : ""));
  return hash;
}

int CEF_EXPORT cef_version_info(int entry) {
  // CEF major, minor, patch, commit number, then Chromium's four parts.
  const int parts[] = {STANDIN_VERSION_MAJOR, STANDIN_VERSION_MINOR, STANDIN_VERSION_BUILD, 3034,
                       127, 0, 6533, 100};
  return entry >= 0 && entry < 8 ? parts[entry] : 0;
}

}  // extern "C"
