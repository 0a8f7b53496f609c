// Downloads: a report page's export links serve files with
// "Content-Disposition: attachment". The runtime's "Save As" dialog offers the
// file in the user's Downloads folder under the served name; accepted, the
// file is there with the served bytes; cancelled, nothing is saved and nothing
// said; a broken transfer is reported in a box owned by the main window and
// leaves no partial file; a window closed during a slow download closes
// promptly. Without a download handler the runtime cancels every download.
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

constexpr int kFirstLinkId = 1000;
// The Save As dialog's file name box (a combo box whose text is the name).
constexpr int kFileNameCombo = 0x47C, kFileNameEdit = 0x480;

// Four export links, one under the other, 60 pixels high each (Chromium is clicked at their places).
const char kReportPage[] =
    "<html><head><title>Relatorio</title><style>a{display:block;height:60px}</style></head>"
    "<body style='margin:0'>"
    "<a href='/export/pdf'>Exportar PDF</a><a href='/export/csv'>Exportar CSV</a>"
    "<a href='/export/quebrado'>Exportar quebrado</a><a href='/export/lento'>Exportar lento</a>"
    "</body></html>";

enum Link { kPdfLink, kCsvLink, kBrokenLink, kSlowLink };

std::string SmallPdf() {
  return "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\n"
         "trailer<</Root 1 0 R>>\n%%EOF\n";
}
const char kCsvBytes[] = "regiao;vendas\nNorte;10\nSul;20\n";

HttpResponse Attachment(const std::string& type, const std::string& name, std::string body) {
  HttpResponse r{200, type, std::move(body), {"Content-Disposition: attachment; filename=\"" + name + "\""}};
  return r;
}

// The user's Downloads folder, as the program finds it.
std::wstring DownloadsFolder() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::string FileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Files this test may make, removed before and after.
struct SavedFiles {
  std::vector<std::wstring> paths;
  explicit SavedFiles(std::vector<std::wstring> p) : paths(std::move(p)) { Remove(); }
  ~SavedFiles() { Remove(); }
  void Remove() {
    for (const auto& path : paths) DeleteFileW(path.c_str());
  }
};

struct EngineCase {
  const char* name;
  const wchar_t* engine;     // STANDIN_CEF_ENGINE
  const wchar_t* viewClass;  // the window that shows a page
  void (*clickLink)(HWND view, Link link);
};

const EngineCase kEngines[] = {
    {"TextView", L"text", L"StandinTextView",
     [](HWND view, Link link) { ClickCentre(GetDlgItem(view, kFirstLinkId + link)); }},
    {"Chromium", L"chromium", L"StandinChromiumPage", [](HWND view, Link link) { ClickAt(view, 100, 30 + 60 * link); }},
};

class Downloads : public ::testing::TestWithParam<EngineCase> {
 protected:
  void SetUp() override {
    const EngineCase& e = GetParam();
    if (!RequireEngine(e.engine)) return;
    ASSERT_FALSE(folder.empty()) << "no Downloads folder";
    server.Page("/", kReportPage);
    server.Route("/export/pdf", Attachment("application/pdf", "relatorio.pdf", SmallPdf()));
    server.Route("/export/csv", Attachment("text/csv", "vendas.csv", kCsvBytes));
    HttpResponse broken = Attachment("application/pdf", "quebrado.pdf", std::string(64 * 1024, 'x'));
    broken.breakAfter = 16 * 1024;
    server.Route("/export/quebrado", broken);
    // Its first part comes at once; the rest only when the test lets it go.
    HttpResponse slow = Attachment("application/octet-stream", "lento.bin", std::string(512 * 1024, 's'));
    slow.heldFrom = 64 * 1024;
    server.Route("/export/lento", slow);
    w = StartMainWindow(StartWith(server.Url("/"), {trace.Env(), {L"STANDIN_CEF_ENGINE", e.engine}}));
    ASSERT_TRUE(w.form);
    ASSERT_TRUE(WaitUntil([&] { return (view = FindDescendant(w.area, e.viewClass)) != nullptr; }, 30000));
    ASSERT_TRUE(trace.WaitFor("page_painted", 1, 60000));
  }

  std::wstring InDownloads(const wchar_t* name) const { return folder + L"\\" + name; }

  // Clicks an export link and waits for the runtime's "Save As" dialog, owned by the main window.
  HWND ClickAndWaitForSaveDialog(Link link) {
    EXPECT_TRUE(MakeForeground(w.form));
    GetParam().clickLink(view, link);
    HWND dialog = nullptr;
    WaitUntil([&] {
      for (HWND window : TopLevelWindows(w.app->pid()))
        if (ClassName(window) == L"#32770" && GetDlgItem(window, kFileNameCombo) && IsWindowVisible(window))
          dialog = window;
      return dialog != nullptr;
    }, 30000);
    return dialog;
  }
  static std::wstring FileNameShown(HWND dialog) {
    std::wstring name = WindowText(GetDlgItem(dialog, kFileNameCombo));
    return name.empty() ? WindowText(GetDlgItem(dialog, kFileNameEdit)) : name;
  }
  // Enter or Escape in the dialog, as the user would.
  void Answer(HWND dialog, WORD key) {
    EXPECT_TRUE(MakeForeground(dialog));
    PressKey(key);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 30000)) << "the dialog stays";
  }
  bool NoMessageBox() const {
    for (HWND window : TopLevelWindows(w.app->pid()))
      if (ClassName(window) == L"#32770" && IsWindowVisible(window)) return false;
    return true;
  }
  int Close() {
    CloseAsUser(w.form);
    return w.app->WaitExit(30000);
  }

  const std::wstring folder = DownloadsFolder();
  SavedFiles files{{InDownloads(L"relatorio.pdf"), InDownloads(L"vendas.csv"), InDownloads(L"quebrado.pdf"),
                    InDownloads(L"lento.bin")}};
  HttpServer server;
  Trace trace;
  MainWindow w;
  HWND view = nullptr;
};

// Each export is offered in "Save As" under its served name in the Downloads
// folder; Enter saves exactly the served bytes there.
TEST_P(Downloads, SaveAsOffersTheServedNameInDownloadsAndSavesTheBytes) {
  struct Export {
    Link link;
    const wchar_t* name;
    std::string bytes;
  };
  for (const Export& x : {Export{kPdfLink, L"relatorio.pdf", SmallPdf()}, Export{kCsvLink, L"vendas.csv", kCsvBytes}}) {
    const size_t completed = trace.Events("download_complete").size();
    HWND dialog = ClickAndWaitForSaveDialog(x.link);
    ASSERT_TRUE(dialog) << "no Save As dialog";
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), w.form);
    EXPECT_EQ(FileNameShown(dialog), x.name);
    const auto continued = trace.Events("download_continue");
    ASSERT_FALSE(continued.empty());
    EXPECT_EQ(TraceField(continued.back(), "dialog"), "1");
    EXPECT_EQ(Wide(TraceField(continued.back(), "path")), InDownloads(x.name));
    Answer(dialog, VK_RETURN);
    ASSERT_TRUE(trace.WaitFor("download_complete", completed + 1, 30000));
    EXPECT_EQ(Wide(TraceField(trace.Events("download_complete").back(), "path")), InDownloads(x.name));
    EXPECT_EQ(FileBytes(InDownloads(x.name)), x.bytes);
  }
  EXPECT_TRUE(NoMessageBox());
  EXPECT_EQ(Close(), 0);
}

// Escape in "Save As": the download is cancelled, no file, nothing said.
TEST_P(Downloads, CancelledSaveAsSavesNothingAndSaysNothing) {
  HWND dialog = ClickAndWaitForSaveDialog(kPdfLink);
  ASSERT_TRUE(dialog) << "no Save As dialog";
  Answer(dialog, VK_ESCAPE);
  ASSERT_TRUE(trace.WaitFor("download_cancelled", 1, 30000));
  EXPECT_EQ(TraceField(trace.Events("download_cancelled")[0], "reason"), "dialog");
  EXPECT_FALSE(Exists(InDownloads(L"relatorio.pdf")));
  EXPECT_TRUE(trace.Events("download_complete").empty());
  EXPECT_TRUE(NoMessageBox());
  EXPECT_EQ(Close(), 0);
}

// The server closes the connection halfway: a box owned by the main window
// names the file, and no part of it is left.
TEST_P(Downloads, BrokenTransferIsReportedAndLeavesNoFile) {
  HWND dialog = ClickAndWaitForSaveDialog(kBrokenLink);
  ASSERT_TRUE(dialog) << "no Save As dialog";
  Answer(dialog, VK_RETURN);
  auto box = WaitForMessageBox(w.app->pid(), 30000);
  ASSERT_TRUE(box) << "no message box";
  EXPECT_EQ(box->title, L"MIREL Relat\u00f3rios");
  EXPECT_EQ(box->text, L"N\u00e3o foi poss\u00edvel salvar o arquivo \"quebrado.pdf\".");
  EXPECT_EQ(box->owner, w.form);
  EXPECT_EQ(trace.Events("download_interrupted").size(), 1u);
  EXPECT_FALSE(Exists(InDownloads(L"quebrado.pdf")));
  PressOk(box->hwnd);
  EXPECT_EQ(Close(), 0);
}

// The window closes while a slow download runs: the program cancels it before
// its browsers close, and ends promptly with every reference returned (the
// harness checks the balance of the run).
TEST_P(Downloads, ClosingDuringASlowDownloadCancelsItAndEndsPromptly) {
  HWND dialog = ClickAndWaitForSaveDialog(kSlowLink);
  ASSERT_TRUE(dialog) << "no Save As dialog";
  // The runtime reports the download's progress before its path is chosen.
  ASSERT_TRUE(trace.WaitFor("download_updated", 1, 30000));
  EXPECT_EQ(TraceField(trace.Events("download_updated")[0], "state"), "deciding");
  Answer(dialog, VK_RETURN);
  // The server holds the rest of the file until the test's end: the close comes while it runs.
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& line : trace.Events("download_updated"))
      if (TraceField(line, "state") == "in_progress" && TraceField(line, "received") != "0") return true;
    return false;
  }, 30000));
  EXPECT_EQ(Close(), 0);
  const auto cancelled = trace.Events("download_cancelled");
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(TraceField(cancelled[0], "reason"), "callback") << "the program cancels it, not the browser's end";
  const auto lines = trace.Lines();
  EXPECT_LT(IndexOfEvent(lines, "download_cancelled"), IndexOfEvent(lines, "before_close"));
  EXPECT_FALSE(Exists(InDownloads(L"lento.bin")));
}

INSTANTIATE_TEST_SUITE_P(Engines, Downloads, ::testing::ValuesIn(kEngines),
                         [](const auto& info) { return std::string(info.param.name); });

// The runtime itself: an embedder without a download handler (the stand-in's
// own test host) gets every download cancelled, and no file.
TEST(DownloadsWithoutHandler, TheRuntimeCancelsTheDownload) {
  HttpServer server;
  server.Page("/", kReportPage);
  server.Route("/export/pdf", Attachment("application/pdf", "relatorio.pdf", SmallPdf()));
  SavedFiles files{{DownloadsFolder() + L"\\relatorio.pdf"}};
  Trace trace;
  LaunchOptions options{server.Url("/"), JoinPath(BuildDir(), L"standin-host"),
                        {trace.Env(), {L"STANDIN_CEF_ENGINE", L"text"}}};
  auto host = Launch(JoinPath(BuildDir(), L"standin-host\\standin_host.exe"), options);
  ASSERT_TRUE(host);
  HWND window = WaitForTopLevel(host->pid(), L"StandinTestHost");
  HWND view = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (view = FindDescendant(window, L"StandinTextView")) != nullptr; }));
  ASSERT_TRUE(WaitUntil([&] { return WindowText(view) == server.Url("/"); }));
  EXPECT_TRUE(MakeForeground(window));
  ClickCentre(GetDlgItem(view, kFirstLinkId + kPdfLink));
  ASSERT_TRUE(trace.WaitFor("download_cancelled", 1, 30000));
  EXPECT_EQ(TraceField(trace.Events("download_cancelled")[0], "reason"), "no_handler");
  EXPECT_TRUE(trace.Events("save_dialog").empty());
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(host->WaitExit(), 0);
  EXPECT_FALSE(Exists(files.paths[0]));
}

}  // namespace
