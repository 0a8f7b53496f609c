/*
 * Makes this process's private folder and clears away those left by ended processes. The folder
 * name alone carries the owner, so MakePrivateRoot reads the id and creation time from each name
 * it finds and asks the system whether that very process still runs. Only then does it create its
 * own folder.
 */
#include "binding/private_root.h"

#include <windows.h>

#include <vector>

#include "base/scoped.h"
#include "binding/logic/private_root.h"

namespace binding {
namespace {

// Joins the two 32-bit halves into the number the folder name carries; 0 means the times could not
// be read.
uint64_t CreationTimeOf(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// The process the folder names still runs (the same process, not a later one with its id).
bool OwnerRuns(const PrivateRootOwner& owner) {
  base::ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, owner.pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // someone else's: leave it
  // An ended process can still be opened while someone holds a handle to it, so the wait with no
  // timeout tells whether it has ended. The creation time then rules out a new process that was
  // given the same id.
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT && CreationTimeOf(process.get()) == owner.creationTime;
}

// The user's temporary folder, absolute, with a trailing separator.
std::wstring TempFolder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, path);
  // A result above MAX_PATH is the size that would be needed, not a length written.
  if (n == 0 || n > MAX_PATH) return L"";
  wchar_t full[MAX_PATH + 1];
  const DWORD m = GetFullPathNameW(path, MAX_PATH + 1, full, nullptr);
  std::wstring folder = m && m <= MAX_PATH ? full : path;
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

void RemoveStaleRoots(const std::wstring& temp) {
  WIN32_FIND_DATAW found;
  // Folders are collected first and removed after the search is closed, so the listing isn't
  // changed while it is being walked.
  std::vector<std::wstring> stale;
  {
    base::ScopedFind search(FindFirstFileW((temp + kPrivateRootPrefix + L"*").c_str(), &found));
    if (!search) return;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      auto owner = PrivateRootOwnerOf(found.cFileName);
      // A name that doesn't parse is left alone, even though it begins with the prefix.
      if (owner && !OwnerRuns(*owner)) stale.push_back(temp + found.cFileName);
    } while (FindNextFileW(search.get(), &found));
  }
  for (const std::wstring& folder : stale) RemoveFolderTree(folder);
}

}  // namespace

std::wstring MakePrivateRoot() {
  const std::wstring temp = TempFolder();
  if (temp.empty()) return L"";
  RemoveStaleRoots(temp);
  const PrivateRootOwner self{GetCurrentProcessId(), CreationTimeOf(GetCurrentProcess())};
  const std::wstring folder = temp + PrivateRootName(self);
  // A folder already there under this name is used as it is.
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return L"";
  return folder;
}

void RemoveFolderTree(const std::wstring& folder) {
  if (folder.empty()) return;
  WIN32_FIND_DATAW found;
  if (base::ScopedFind search(FindFirstFileW((folder + L"\\*").c_str(), &found)); search) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      // A folder that is a link or junction is not entered, so the contents of its target stay
      // untouched.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveFolderTree(path);
      } else {
        // DeleteFileW refuses read-only files, so the attribute is cleared first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search.get(), &found));
  }
  // Succeeds only on an empty folder: if something inside could not be deleted, the folder stays.
  RemoveDirectoryW(folder.c_str());
}

}  // namespace binding
