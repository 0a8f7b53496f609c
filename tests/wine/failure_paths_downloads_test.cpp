// A download when the user's Downloads folder is gone (moved to a place where
// it cannot be made again): "Save As" offers the Documents folder, and the
// file is saved there.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

constexpr wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kDownloadsValue[] = L"{374DE290-123F-4565-9164-39C4925E467B}";  // FOLDERID_Downloads
// The "Save As" dialog's file name box.
constexpr int kFileNameCombo = 0x47C;

// While it lives, the user's Downloads folder is said to be at path, as after
// the user moved it there.
class DownloadsFolderMoved {
 public:
  explicit DownloadsFolderMoved(const std::wstring& path) {
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_),
              ERROR_SUCCESS);
    wchar_t old[MAX_PATH * 2];
    DWORD type = 0, size = sizeof old;
    if (RegQueryValueExW(key_, kDownloadsValue, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS)
      old_ = std::make_pair(type, std::wstring(old, size / sizeof(wchar_t)));
    Set(REG_EXPAND_SZ, path + L'\0');
  }
  ~DownloadsFolderMoved() {
    if (old_) Set(old_->first, old_->second);
    else RegDeleteValueW(key_, kDownloadsValue);
    RegCloseKey(key_);
  }
  DownloadsFolderMoved(const DownloadsFolderMoved&) = delete;
  DownloadsFolderMoved& operator=(const DownloadsFolderMoved&) = delete;

 private:
  void Set(DWORD type, const std::wstring& value) {
    RegSetValueExW(key_, kDownloadsValue, 0, type, reinterpret_cast<const BYTE*>(value.data()),
                   static_cast<DWORD>(value.size() * sizeof(wchar_t)));
  }
  HKEY key_ = nullptr;
  std::optional<std::pair<DWORD, std::wstring>> old_;
};

std::wstring KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::string FileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The runtime's "Save As" dialog in pid, once it shows.
HWND WaitForSaveDialog(DWORD pid) {
  HWND dialog = nullptr;
  WaitUntil([&] {
    for (HWND window : TopLevelWindows(pid))
      if (ClassName(window) == L"#32770" && GetDlgItem(window, kFileNameCombo) && IsWindowVisible(window))
        dialog = window;
    return dialog != nullptr;
  }, 30000);
  return dialog;
}

const char kPdf[] = "%PDF-1.4\n%%EOF\n";

// The Downloads folder is said to be under a file, where no folder can be made.
// (Not a folder that can be made again: Wine makes the Downloads folder a link
// to the Linux home, which no test may remove.)
TEST(FailurePathsDownloads, WithoutTheDownloadsFolderSaveAsOffersTheDocumentsFolder) {
  ScratchDir scratch;
  WriteTextFile(scratch.File(L"arquivo"), "a file, where the folder's parent should be");
  DownloadsFolderMoved movedAway(scratch.File(L"arquivo\\Transferencias"));
  const std::wstring documents = KnownFolder(FOLDERID_Documents);
  ASSERT_FALSE(documents.empty());
  const std::wstring saved = documents + L"\\relatorio.pdf";
  DeleteFileW(saved.c_str());

  ProgramOnServer p;
  p.server.Page("/", "<html><head><title>Relatorio</title></head><body><a href='/pdf'>Exportar PDF</a></body></html>");
  p.server.Route("/pdf", {200, "application/pdf", kPdf, {"Content-Disposition: attachment; filename=\"relatorio.pdf\""}});
  p.w = StartMainWindow(StartWith(p.server.Url("/"), {p.trace.Env()}));
  ASSERT_TRUE(p.w.form);
  ASSERT_TRUE(p.trace.WaitFor("after_created"));
  const std::string id = TraceField(p.trace.Events("after_created")[0], "id");
  ASSERT_TRUE(WaitUntil([&] { return (p.view = FindDescendant(p.w.area, L"StandinTextView")) != nullptr; }));
  ASSERT_TRUE(p.Painted(id, 1));
  ASSERT_TRUE(p.FollowLink(p.view, [](HWND view) { ClickCentre(GetDlgItem(view, kFirstLinkId)); }, "/pdf"));
  HWND dialog = WaitForSaveDialog(p.w.app->pid());
  ASSERT_TRUE(dialog) << "no Save As dialog";
  const auto continued = p.trace.Events("download_continue");
  ASSERT_EQ(continued.size(), 1u);
  EXPECT_EQ(Wide(TraceField(continued[0], "path")), saved);
  ASSERT_TRUE(MakeForeground(dialog));
  PressKey(VK_RETURN);
  ASSERT_TRUE(p.trace.WaitFor("download_complete", 1, 30000));
  EXPECT_EQ(Wide(TraceField(p.trace.Events("download_complete")[0], "path")), saved);
  EXPECT_EQ(FileBytes(saved), kPdf);
  EXPECT_EQ(p.Close(), 0);
  DeleteFileW(saved.c_str());
  EXPECT_EQ(GetFileAttributesW(scratch.File(L"arquivo\\Transferencias").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
