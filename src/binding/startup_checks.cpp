/*
 * Looks for a reason not to load the runtime. A check returns a message to stop the start and
 * nothing to let it go on, and the first message found ends the run.
 */
#include "binding/startup_checks.h"

#include "binding/logic/runtime_files.h"
#include "binding/logic/startup_messages.h"
#include "binding/runtime_checks.h"

namespace binding {
namespace {

std::optional<std::wstring> CheckFiles(const std::wstring& folder) {
  const auto missing = MissingFiles(RequiredRuntimeFiles(), [&](const std::wstring& name) {
    // The name is appended as it stands, so folder must end with a separator.
    return FileExists(folder + name);
  });
  if (missing.empty()) return std::nullopt;
  return MissingFilesMessage(missing);
}

std::optional<std::wstring> CheckWindows() {
  const OsVersion os = RealWindowsVersion();
  if (IsWindows10OrLater(os.major, os.minor)) return std::nullopt;
  return UnsupportedWindowsMessage();
}

std::optional<std::wstring> CheckLibrary(const std::wstring& folder) {
  const std::wstring library = folder + kCefLibraryName;
  const LibraryFacts facts = ReadLibraryFacts(library);
  if (!facts.opened) return std::nullopt;  // locked: loading it reports the error
  // Compared before the machine type: a library that is wrong in both is reported by its version.
  if (facts.version != kRequiredCefVersion) return UnsupportedVersionMessage(facts.version);
  return MachineMessage(OwnMachine(), facts.machine);
}

}  // namespace

std::optional<std::wstring> FailedStartupCheck(const std::wstring& folder) {
  if (auto failure = CheckFiles(folder)) return failure;
  if (auto failure = CheckWindows()) return failure;
  return CheckLibrary(folder);
}

}  // namespace binding
