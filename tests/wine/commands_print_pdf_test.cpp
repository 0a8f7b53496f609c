// "Imprimir" confirmed with Enter prints the page on the default printer, with
// either page engine of the stand-in runtime: a CUPS printer that writes each
// job as a PDF into the folder named by MIREL_PRINT_OUTPUT_DIR (a Linux path;
// Wine's drive Z: is the Linux root).
// The PDF's text is read with poppler's pdftotext, a Linux program that Wine
// starts like any other.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <set>
#include <string>

#include "harness/harness.h"
#include "harness/startup_helpers.h"
#include "harness/window_helpers.h"

using namespace harness;

namespace {

constexpr int kPrinterNameCombo = 1139;  // the print dialog's printer list
const wchar_t kPdfToText[] = L"Z:\\usr\\bin\\pdftotext";
const wchar_t kShell[] = L"Z:\\bin\\sh";

// The page's title names the print job, and so the PDF: a title of this run
// only keeps earlier PDFs (which cups-pdf would overwrite) out of the way.
std::string RunToken() {
  return "Fechamento" + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(GetTickCount());
}

std::wstring EnvVar(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
  return n && n < MAX_PATH ? value : L"";
}

// /x/y (Linux) as Z:\x\y.
std::wstring WindowsPathOf(const std::wstring& linuxPath) {
  std::wstring path = L"Z:" + linuxPath;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

std::set<std::wstring> PdfsIn(const std::wstring& dir) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(JoinPath(dir, L"*.pdf").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do names.insert(found.cFileName);
  while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

std::string ReadFileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD got;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// A PDF is whole once its last line is the end-of-file marker.
bool WholePdf(const std::string& bytes) {
  size_t end = bytes.find_last_not_of("\r\n \t");
  return bytes.rfind("%PDF", 0) == 0 && end != std::string::npos && end >= 4 &&
         bytes.compare(end - 4, 5, "%%EOF") == 0;
}

// The Linux path of a file that Wine names path ("" if there is none).
std::wstring LinuxPathOf(const std::wstring& path) {
  using ToUnix = char* (*)(const wchar_t*);
  FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
  auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(found));
  char* unix = toUnix ? toUnix(path.c_str()) : nullptr;
  if (!unix) return L"";
  std::wstring result = Wide(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

// The text of the PDF at linuxPath by pdftotext (or its complaint). Wine gives
// no handle of a Linux process to wait on, so the shell renames the text file
// once pdftotext has finished it.
std::string PdfText(const std::wstring& linuxPath) {
  ScratchDir scratch;
  const std::wstring part = LinuxPathOf(scratch.File(L"text.part")), done = scratch.File(L"text.txt");
  if (part.empty()) return "";
  std::wstring command = L"sh -c \"pdftotext -enc UTF-8 '" + linuxPath + L"' - >'" + part + L"' 2>&1; mv '" +
                         part + L"' '" + LinuxPathOf(done) + L"'\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(kShell, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return "";
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  if (!WaitUntil([&] { return FileExists(done); }, 30000)) return "";
  return ReadFileBytes(done);
}

// Runs of blanks and line breaks as one space.
std::string CollapseBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (!blank) out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

// Whether the trace shows the page titled title on show.
bool PageShownWithTitle(const Trace& trace, const std::string& title) {
  for (const std::string& line : trace.Events("page_shown"))
    if (TraceField(line, "title") == title) return true;
  return false;
}

// The stand-in's two page engines: its text view and Chromium.
class CommandsPrint : public ::testing::TestWithParam<const wchar_t*> {};

// Confirmed with Enter on the default printer, the dialog prints the page on
// show: a new PDF appears in the printer's output folder with the page's text.
TEST_P(CommandsPrint, ConfirmedPrintsThePageToThePdfPrinter) {
  const std::wstring engine = GetParam();
  if (!RequireEngine(engine)) return;
  const std::wstring outputLinux = EnvVar(L"MIREL_PRINT_OUTPUT_DIR");
  if (!RequirePrerequisite(!outputLinux.empty(), "MIREL_PRINT_OUTPUT_DIR is not set: no CUPS PDF printer "
                           "was set up (scripts/test.sh does), so no printed page can be read"))
    return;
  wchar_t printer[256];
  DWORD size = 256;
  if (!RequirePrerequisite(GetDefaultPrinterW(printer, &size),
                           "Wine sees no default printer: CUPS or its PDF printer is missing"))
    return;
  if (!RequirePrerequisite(FileExists(kPdfToText),
                           "pdftotext (poppler-utils, installed by scripts/setup.sh) is missing: "
                           "the printed PDF cannot be read"))
    return;
  const std::wstring outputDir = WindowsPathOf(outputLinux);

  const std::string token = RunToken();
  const std::string distinctive = "Saldo trimestral Quokka 7319 conferido " + token;
  HttpServer server;
  server.Page("/", "<title>" + token + "</title><p>" + distinctive + "</p>");
  Trace trace;
  MainWindow w = StartMainWindow(StartWith(server.Url("/"), {trace.Env(), {L"STANDIN_CEF_ENGINE", engine}}));
  ASSERT_TRUE(w.form);
  ASSERT_TRUE(WaitUntil([&] { return PageShownWithTitle(trace, token); }, 30000)) << "the page is not on show";

  ASSERT_TRUE(MakeForeground(w.form));
  ClickCentre(w.imprimir);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    dialog = nullptr;
    for (HWND window : TopLevelWindows(w.app->pid()))
      if (ClassName(window) == L"#32770" && GetDlgItem(window, kPrinterNameCombo) && IsWindowVisible(window))
        dialog = window;
    return dialog != nullptr;
  })) << "no print dialog";
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), w.form);
  EXPECT_EQ(WindowText(GetDlgItem(dialog, kPrinterNameCombo)), std::wstring(printer)) << "not on the default printer";
  ASSERT_TRUE(MakeForeground(dialog));
  PressKey(VK_RETURN);
  ASSERT_TRUE(trace.WaitFor("print_dialog"));
  ASSERT_EQ(TraceField(trace.Events("print_dialog")[0], "confirmed"), "1");

  // The job goes through CUPS and Ghostscript: allow it time.
  std::wstring pdf;
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::wstring& name : PdfsIn(outputDir))
      if (name.find(Wide(token)) != std::wstring::npos && WholePdf(ReadFileBytes(JoinPath(outputDir, name))))
        pdf = name;
    return !pdf.empty();
  }, 60000, 200)) << "no PDF named after " << token << " in " << Utf8(outputDir);
  const std::string text = PdfText(outputLinux + L"/" + pdf);
  EXPECT_NE(CollapseBlanks(text).find(distinctive), std::string::npos) << "the PDF's text:\n" << text;
  DeleteFileW(JoinPath(outputDir, pdf).c_str());

  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(w.form) != FALSE; }));
  CloseAsUser(w.form);
  EXPECT_EQ(w.app->WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CommandsPrint, ::testing::Values(L"text", L"chromium"),
                         [](const auto& info) { return Utf8(info.param); });

}  // namespace
