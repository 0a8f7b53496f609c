// Chromium's processes as Linux sees them: the stand-in runtime's page engine
// starts them outside Wine, so they are found through Wine's Z: drive.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/harness.h"

namespace harness {

int ChromiumProcessesOf(DWORD pid) {
  // Their user-data folder, on every command line, names the process they serve.
  std::string mark = "standin-chromium-" + std::to_string(pid) + "-";
  int count = 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return -1;
  do {
    if (found.cFileName[0] < L'0' || found.cFileName[0] > L'9') continue;
    std::ifstream cmdline(
        std::filesystem::path(std::wstring(L"Z:\\proc\\") + found.cFileName + L"\\cmdline"),
        std::ios::binary);
    std::stringstream text;
    text << cmdline.rdbuf();
    if (text.str().find(mark) != std::string::npos) ++count;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

bool ChromiumInstalled() { return FileExists(L"Z:\\usr\\bin\\chromium"); }

}  // namespace harness
