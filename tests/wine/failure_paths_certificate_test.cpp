// The start page is served over HTTPS with a certificate that fails the
// check: the program refuses the request, the runtime shows its error page,
// nothing crashes, and the program closes as usual.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/startup_helpers.h"

using namespace harness;

namespace {

// A TLS server of the machine's own Python, with a self-signed certificate
// made for another name; it writes its port to argv[1], creates argv[3] when
// it answers a request (the page has left the server), and ends when argv[2]
// exists (or after five minutes), renaming it to say so.
constexpr char kServerScript[] = R"(import http.server, os, ssl, subprocess, sys, tempfile, threading, time
folder = tempfile.mkdtemp()
key, cert = os.path.join(folder, 'key.pem'), os.path.join(folder, 'cert.pem')
subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=wrong.example',
                '-days', '2', '-keyout', key, '-out', cert], check=True, capture_output=True)
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        open(sys.argv[3], 'w').close()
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
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
with open(sys.argv[1] + '.part', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + '.part', sys.argv[1])
end = time.time() + 300
while not os.path.exists(sys.argv[2]) and time.time() < end:
    time.sleep(0.1)
try:
    os.rename(sys.argv[2], sys.argv[2] + '.seen')
except OSError:
    pass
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
    if (script.empty() || !FileExists(L"Z:\\usr\\bin\\python3") || !FileExists(L"Z:\\usr\\bin\\openssl"))
      return;
    std::wstring commandLine = L"/usr/bin/python3 " + Wide(script);
    for (const wchar_t* name : {L"port", L"stop", L"served"}) commandLine += L" " + Wide(UnixPath(folder_.File(name)));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(L"Z:\\usr\\bin\\python3", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info))
      return;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    WaitUntil([&] { return FileExists(folder_.File(L"port")); }, 30000);
    port_ = atoi(ReadFileText(folder_.File(L"port")).c_str());
  }
  // The server ends once it has seen the stop file (it renames it), before
  // its folder goes.
  ~BadCertificateServer() {
    WriteTextFile(folder_.File(L"stop"), "stop");
    if (port_) WaitUntil([&] { return FileExists(folder_.File(L"stop.seen")); });
  }
  int port() const { return port_; }
  // Whether a request got past the handshake to the page.
  bool Served() const { return FileExists(folder_.File(L"served")); }

 private:
  ScratchDir folder_;
  int port_ = 0;
};

// The stand-in's Chromium engine checks certificates as the runtime does
// (its text view cannot here: Wine's secure channel completes no TLS
// handshake, WinHTTP error 12157, so no certificate reaches its check).
TEST(FailurePaths, ACertificateErrorOnTheStartPageIsRefusedAndShowsTheErrorPage) {
  if (!RequirePrerequisite(ChromiumInstalled(), "Chromium (installed by scripts/setup.sh) is missing: no engine "
                                                "that checks certificates"))
    return;
  BadCertificateServer server;
  if (!RequirePrerequisite(server.port() != 0, "Python 3 or openssl (installed by scripts/setup.sh) is missing: "
                                               "no HTTPS server with a bad certificate"))
    return;
  const std::wstring url = L"https://127.0.0.1:" + std::to_wstring(server.port()) + L"/";
  Trace trace;
  LaunchOptions options;
  options.args = url;
  options.env = {trace.Env(), {L"STANDIN_CEF_ENGINE", L"chromium"}};
  auto app = Launch(Program(), options);
  ASSERT_TRUE(app);
  HWND form = WaitForTopLevel(app->pid(), L"TForm1");
  ASSERT_TRUE(form);

  // The program is asked about the start page, and refuses it.
  ASSERT_TRUE(trace.WaitFor("cert_error", 1, 30000));
  const auto errors = trace.Events("cert_error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(TraceField(errors[0], "url"), Utf8(url));
  EXPECT_EQ(TraceField(errors[0], "error"), "-202") << "a self-signed certificate: ERR_CERT_AUTHORITY_INVALID";
  EXPECT_EQ(TraceField(errors[0], "ret"), "0") << "the program let the request through";
  EXPECT_EQ(TraceField(errors[0], "continued"), "0") << "the program continued the request";

  // The runtime reports the failed load and paints its own error page.
  ASSERT_TRUE(trace.WaitFor("load_failed"));
  EXPECT_EQ(TraceField(trace.Events("load_failed")[0], "error"), "-202");
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& line : trace.Events("page_painted"))
      if (TraceField(line, "url").starts_with("chrome-error:")) return true;
    return false;
  }, 30000)) << "the runtime's error page was not painted:\n" << [&] {
    std::string text;
    for (const auto& line : trace.Lines()) text += line + "\n";
    return text;
  }();
  for (const auto& line : trace.Events("page_shown")) EXPECT_NE(TraceField(line, "title"), "Relatorio") << line;
  EXPECT_FALSE(server.Served()) << "the page went to the browser";
  EXPECT_EQ(trace.Events("cert_error").size(), 1u) << "the error page asked the program again";
  EXPECT_EQ(FindTopLevel(app->pid(), L"#32770"), nullptr);
  EXPECT_TRUE(app->Running());

  CloseAsUser(form);
  EXPECT_EQ(app->WaitExit(), 0);
}

}  // namespace
