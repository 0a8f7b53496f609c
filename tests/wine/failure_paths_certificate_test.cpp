// The start page is served over HTTPS with a certificate that fails the
// check: the program refuses the request, the runtime shows its error page,
// nothing crashes, and the program closes as usual.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"

using namespace harness;

namespace {

// A TLS server of the machine's own Python, with a self-signed certificate
// made for another name; it writes its port to argv[1] and ends when argv[2]
// exists (or after five minutes).
constexpr char kServerScript[] = R"(import http.server, os, ssl, subprocess, sys, tempfile, threading, time
folder = tempfile.mkdtemp()
key, cert = os.path.join(folder, 'key.pem'), os.path.join(folder, 'cert.pem')
subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=wrong.example',
                '-days', '2', '-keyout', key, '-out', cert], check=True, capture_output=True)
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b'<title>Relatorio</title>Secreto.'
        self.send_response(200)
        self.send_header('Content-Type', 'text/html')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Page)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.maximum_version = ssl.TLSVersion.TLSv1_2
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
with open(sys.argv[1] + '.part', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + '.part', sys.argv[1])
end = time.time() + 300
while not os.path.exists(sys.argv[2]) and time.time() < end:
    time.sleep(0.1)
)";

std::string UnixPath(const std::wstring& path) {
  using Fn = char*(CDECL*)(const wchar_t*);
  auto fn = reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (!fn) return "";
  char* name = fn(path.c_str());
  if (!name) return "";
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

std::string ReadFileText(const std::wstring& path) {
  Trace file(path);  // a plain reader of a file others write
  auto lines = file.Lines();
  return lines.empty() ? "" : lines[0];
}

class BadCertificateServer {
 public:
  BadCertificateServer() {
    WriteTextFile(folder_.File(L"server.py"), kServerScript);
    const std::string script = UnixPath(folder_.File(L"server.py"));
    const std::string portFile = UnixPath(folder_.File(L"port"));
    const std::string stopFile = UnixPath(folder_.File(L"stop"));
    if (script.empty() || GetFileAttributesW(L"Z:\\usr\\bin\\python3") == INVALID_FILE_ATTRIBUTES) return;
    std::wstring commandLine = L"/usr/bin/python3 " + Wide(script) + L" " + Wide(portFile) + L" " + Wide(stopFile);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(L"Z:\\usr\\bin\\python3", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
      return;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    WaitUntil([&] { return FileExists(folder_.File(L"port")); }, 30000);
    port_ = atoi(ReadFileText(folder_.File(L"port")).c_str());
  }
  ~BadCertificateServer() { WriteTextFile(folder_.File(L"stop"), "stop"); }
  int port() const { return port_; }

 private:
  ScratchDir folder_;
  int port_ = 0;
};

TEST(FailurePaths, ACertificateErrorOnTheStartPageIsRefusedAndShowsTheErrorPage) {
  BadCertificateServer server;
  if (server.port() == 0) GTEST_SKIP() << "no Python 3 with openssl to serve HTTPS on this machine";
  const std::wstring url = L"https://127.0.0.1:" + std::to_wstring(server.port()) + L"/";
  Trace trace;
  auto app = Launch(Program(), StartWith(url, {trace.Env()}));
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);
  ASSERT_TRUE(WaitUntil([&] { return !trace.Events("cert_error").empty() || !trace.Events("load_failed").empty(); },
                        30000));
  if (const auto failed = trace.Events("load_failed"); !failed.empty()) {
    ASSERT_EQ(TraceField(failed[0], "error"), "12157") << failed[0];
    CloseAsUser(form);
    EXPECT_EQ(app->WaitExit(), 0);
    GTEST_SKIP() << "Wine's secure channel here completes no TLS handshake (WinHTTP error 12157), so no "
                    "certificate ever reaches the check";
  }
  const auto errors = trace.Events("cert_error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(TraceField(errors[0], "ret"), "0") << "the program let the request through";
  EXPECT_NE(TraceField(errors[0], "error"), "0");
  ASSERT_TRUE(trace.WaitFor("page_shown"));
  EXPECT_NE(TraceField(trace.Events("page_shown")[0], "title"), "Relatorio") << "the page itself was shown";
  HWND view = FindDescendant(form, L"StandinTextView");
  ASSERT_TRUE(view);
  EXPECT_NE(WindowText(GetDlgItem(view, 1)).find(L"Certificado inv\u00e1lido"), std::wstring::npos)
      << Utf8(WindowText(GetDlgItem(view, 1)));
  EXPECT_EQ(FindTopLevel(app->pid(), L"#32770"), nullptr);
  EXPECT_TRUE(app->Running());
  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
}

}  // namespace
