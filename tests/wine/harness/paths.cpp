// Where the runtime folder and the stand-in's variants are, and scratch folders.
#include <shlwapi.h>

#include <atomic>
#include <cwchar>

#include "harness/harness.h"

namespace harness {
namespace {

// An unset or empty variable gives the fallback, and so does one that does not fit: for a short
// buffer the call returns the size it needs, which is at least 520 here.
std::wstring EnvOr(const wchar_t* name, const std::wstring& fallback) {
  wchar_t value[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  return (n > 0 && n < MAX_PATH * 2) ? std::wstring(value, n) : fallback;
}

// Cuts at the last separator of either kind; a path without one comes back whole.
std::wstring Parent(std::wstring path) {
  size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? path : path.substr(0, cut);
}

// The folder `to` must already exist, since only the subfolders are created here. Existing files
// are overwritten.
void CopyTree(const std::wstring& from, const std::wstring& to) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(JoinPath(from, L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = found.cFileName;
    // Following "." would copy the same folder again without end, and ".." would climb out of it.
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CreateDirectoryW(JoinPath(to, name).c_str(), nullptr);
      CopyTree(JoinPath(from, name), JoinPath(to, name));
    } else {
      CopyFileW(JoinPath(from, name).c_str(), JoinPath(to, name).c_str(), FALSE);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

// Works from the leaves up, because RemoveDirectoryW takes only an empty folder.
void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(JoinPath(dir, L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = JoinPath(dir, name);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // DeleteFileW refuses a read-only file, so the attribute goes first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(dir.c_str());
}

std::wstring JoinPath(const std::wstring& a, const std::wstring& b) {
  if (a.empty()) return b;
  wchar_t last = a.back();
  return (last == L'\\' || last == L'/') ? a + b : a + L"\\" + b;
}

bool FileExists(const std::wstring& path) {
  // True for a folder as well as a file.
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring BuildDir() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return Parent(Parent(Parent(self)));  // <build>/tests/wine/wine_tests.exe
}

std::wstring RuntimeDir() { return EnvOr(L"MIREL_RUNTIME_DIR", JoinPath(BuildDir(), L"runtime")); }

std::wstring OtherArchLibcef() {
  // Eight-byte pointers mean a 64-bit test program, so the other library is the i686 one, looked
  // for in a build folder beside this one.
  const wchar_t* other = sizeof(void*) == 8 ? L"i686" : L"x86_64";
  return EnvOr(L"MIREL_OTHER_ARCH_LIBCEF",
               JoinPath(JoinPath(Parent(BuildDir()), other), L"runtime\\libcef.dll"));
}

std::wstring StandinVariant(const std::wstring& name) {
  return JoinPath(BuildDir(), L"standin-variants\\" + name + L"\\libcef.dll");
}

std::wstring Program() { return JoinPath(RuntimeDir(), L"Mirel_Relatorios.exe"); }

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  for (;;) {
    wchar_t name[64];
    // The process id keeps test programs running at once apart, the counter the folders of one
    // program. A name that already exists makes CreateDirectoryW fail, and the loop tries the next
    // number, so the destructor removes only a folder made here.
    swprintf(name, 64, L"mirel-test-%lu-%d", GetCurrentProcessId(), counter++);
    path_ = JoinPath(temp, name);
    if (CreateDirectoryW(path_.c_str(), nullptr)) break;
  }
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

void CopyRuntimeTo(const std::wstring& dir) { CopyTree(RuntimeDir(), dir); }

}  // namespace harness
