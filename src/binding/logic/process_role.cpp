#include "binding/logic/process_role.h"

#include "binding/logic/text_compare.h"

namespace binding {

ProcessRole DetectProcessRole(const std::vector<std::wstring>& args) {
  static const std::wstring kPrefix = L"--type=";
  ProcessRole role;
  // Every "--type=" counts, in any letter case; the last one decides.
  for (size_t i = 1; i < args.size(); ++i) {
    if (StartsWithNoCase(args[i], kPrefix)) {
      role.helper = true;
      role.helperType = args[i].substr(kPrefix.size());
    }
  }
  return role;
}

}  // namespace binding
