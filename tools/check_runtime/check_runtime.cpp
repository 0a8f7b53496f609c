// Checks a runtime folder as the program checks its own folder at start, and
// says what the program would say. Used before packaging a runtime folder.
//   check_runtime --arch i686|x86_64 DIR   exit 0 when the program would start
//                                          with these files, else the message, exit 1
//   check_runtime --list                   the files the program looks for
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>

#include "binding/logic/pe_image.h"
#include "binding/logic/runtime_files.h"
#include "binding/logic/startup_messages.h"

namespace {

using namespace binding;

// The runtime's texts are ASCII; CR LF line ends become the terminal's.
std::string Text(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (c != L'\r') out += c < 0x80 ? char(c) : '?';
  }
  return out;
}

// A name as the program looks it up ("locales\de.pak") as a path here.
std::string PathIn(const std::string& folder, const std::wstring& name) {
  std::string path = folder + "/";
  for (wchar_t c : name) path += c == L'\\' ? '/' : char(c);
  return path;
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program's checks in its order, Windows' own version aside.
std::optional<std::wstring> FailedCheck(const std::string& folder, uint16_t machine) {
  const auto missing = MissingFiles(RequiredRuntimeFiles(), [&](const std::wstring& name) {
    return IsFile(PathIn(folder, name));
  });
  if (!missing.empty()) return MissingFilesMessage(missing);
  const std::vector<uint8_t> library = ReadAll(PathIn(folder, kCefLibraryName));
  const FileBytes bytes = BytesOf(library);
  const std::optional<FileVersion> version = PeFileVersion(bytes);
  if (version != kRequiredCefVersion) return UnsupportedVersionMessage(version);
  return MachineMessage(machine, PeMachine(bytes));
}

int Usage() {
  std::cerr << "usage: check_runtime --arch i686|x86_64 DIR | --list\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--list") {
    for (const std::wstring& name : RequiredRuntimeFiles()) std::cout << Text(name) << "\n";
    return 0;
  }
  if (args.size() != 3 || args[0] != "--arch" || (args[1] != "i686" && args[1] != "x86_64")) return Usage();
  const uint16_t machine = args[1] == "i686" ? kMachineI386 : kMachineAmd64;
  if (const auto failure = FailedCheck(args[2], machine)) {
    std::cout << Text(*failure) << "\n";
    return 1;
  }
  return 0;
}
