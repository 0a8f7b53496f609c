// How much our window adds to Chromium: each figure of the Chromium engine
// beside Chromium's own figure for the same page, measured in the same run.
//   first paint:   Page.navigate to the first frame of the page painted in our
//                  window, against Chromium's own navigate-to-load time, and
//                  Chromium's own first screencast frame of the page (how much
//                  of the wait is Chromium's painting, how much ours)
//   click to next: a click in our window to the next page painted, against
//                  Chromium's own navigate-to-load time of that page
//   frame rate:    frames painted per second on an animated page, against the
//                  animation frames Chromium itself runs in that time
//   memory:        Chromium's proportional set size, default and trimmed flags
// Run under wine64 in Xvfb (needs Chromium installed). Prints figures; exit 1
// only when a measurement failed.
#include <windows.h>
#include <winsock2.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chromium/chromium_engine.h"
#include "chromium/chromium_page.h"
#include "chromium/chromium_process.h"
#include "chromium/devtools_client.h"

using namespace standin::chromium;

namespace {

double NowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return c.QuadPart * 1000.0 / f.QuadPart;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs the message loop until cond holds; false after timeoutMs.
bool PumpUntil(const std::function<bool()>& cond, double timeoutMs) {
  double end = NowMs() + timeoutMs;
  while (!cond()) {
    if (NowMs() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

const char* kAnimatedPage =
    "<html><body style='margin:0'><div id=d style='width:100%;height:100%'></div>"
    "<script>let h=0;function f(){h=(h+7)%360;d.style.background='hsl('+h+',80%,50%)';"
    "requestAnimationFrame(f)}f()</script></body></html>";

// A page per path, from 127.0.0.1 (links to data: addresses are refused).
class TinyServer {
 public:
  TinyServer() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(listener_, 16);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TinyServer() {
    closesocket(listener_);
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  static std::string Page(const std::string& path) {
    if (path == "/anim") return kAnimatedPage;
    std::string colour = path.size() > 1 ? path.substr(1) : "ffffff";
    return "<html><body style='margin:0;background:#" + colour + "'>"
           "<a href='/" + (colour == "00ff00" ? std::string("0000ff") : std::string("00ff00")) +
           "' style='display:block;height:100%'>next</a></body></html>";
  }
  void Serve() {
    for (;;) {
      SOCKET s = accept(listener_, nullptr, nullptr);
      if (s == INVALID_SOCKET) return;
      char buf[4096];
      int n = recv(s, buf, sizeof buf - 1, 0);
      std::string request(buf, n > 0 ? n : 0);
      size_t a = request.find(' ') + 1;
      std::string path = request.substr(a, request.find(' ', a) - a);
      std::string body = Page(path);
      std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
      send(s, response.data(), static_cast<int>(response.size()), 0);
      shutdown(s, SD_SEND);
      closesocket(s);
    }
  }
  SOCKET listener_;
  int port_ = 0;
  std::thread thread_;
};

// Chromium's own view of a page: a target of its own, no window of ours.
class RawPage {
 public:
  explicit RawPage(const DevToolsEndpoint& endpoint) {
    client_ = DevToolsClient::Connect(
        endpoint.port, endpoint.browserPath,
        [this](const std::string& method, const Json& params, const std::string&) {
          if (method == "Page.loadEventFired") loads_++;
          if (method == "Page.frameNavigated") committed_ = true;
          if (method == "Page.screencastFrame") {
            if (committed_) framesAfterCommit_++;
            client_->Send("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}},
                          session_);
          }
        },
        nullptr);
    auto target = client_->Call("Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}});
    targetId_ = target->value("targetId", "");
    auto attached = client_->Call("Target.attachToTarget", {{"targetId", targetId_}, {"flatten", true}});
    session_ = attached->value("sessionId", "");
    client_->Call("Page.enable", Json::object(), session_);
  }
  ~RawPage() { client_->Call("Target.closeTarget", {{"targetId", targetId_}}); }
  // Navigate to load event, in ms.
  double LoadTime(const std::string& url) {
    int before = loads_;
    double t0 = NowMs();
    client_->Send("Page.navigate", {{"url", url}}, session_);
    while (loads_ == before && NowMs() - t0 < 20000) Sleep(1);
    return NowMs() - t0;
  }
  // Navigate to the first screencast frame of the new page received (not
  // decoded), in ms: how soon Chromium itself has a picture of the page.
  double FirstFrameTime(const std::string& url) {
    client_->Call("Page.startScreencast", {{"format", "jpeg"}, {"quality", 85}}, session_);
    Sleep(300);  // the frames of the page before
    committed_ = false;
    int before = framesAfterCommit_;
    double t0 = NowMs();
    client_->Send("Page.navigate", {{"url", url}}, session_);
    while (framesAfterCommit_ == before && NowMs() - t0 < 20000) Sleep(1);
    double elapsed = NowMs() - t0;
    client_->Call("Page.stopScreencast", Json::object(), session_);
    return elapsed;
  }
  // Animation frames Chromium runs per second on the page on show.
  double AnimationFps(double seconds) {
    std::string script = "new Promise(r=>{let n=0;const t0=performance.now();function f(){n++;"
                         "if(performance.now()-t0<" + std::to_string(seconds * 1000) +
                         ")requestAnimationFrame(f);else r(n/((performance.now()-t0)/1000));}"
                         "requestAnimationFrame(f);})";
    auto r = client_->Call("Runtime.evaluate",
                           {{"expression", script}, {"awaitPromise", true}, {"returnByValue", true}},
                           session_, static_cast<DWORD>(seconds * 1000 + 10000));
    return r ? (*r)["result"].value("value", 0.0) : 0.0;
  }
  DevToolsClient& Client() { return *client_; }
  const std::string& Session() const { return session_; }

 private:
  std::unique_ptr<DevToolsClient> client_;
  std::string targetId_, session_;
  std::atomic<int> loads_{0};
  std::atomic<bool> committed_{false};
  std::atomic<int> framesAfterCommit_{0};
};

// Chromium's processes started for us (their command lines name our folder):
// the sum of their proportional set sizes, from Linux's /proc through Z:.
double ChromiumPssMb() {
  std::string mark = "standin-chromium-" + std::to_string(GetCurrentProcessId()) + "-";
  double kb = 0;
  for (const auto& entry : std::filesystem::directory_iterator("Z:\\proc")) {
    std::string name = entry.path().filename().string();
    if (name.empty() || !isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
    std::stringstream text;
    text << cmdline.rdbuf();
    if (text.str().find(mark) == std::string::npos) continue;
    std::ifstream rollup(entry.path() / "smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
      if (line.rfind("Pss:", 0) == 0) kb += std::stod(line.substr(4));
  }
  return kb / 1024.0;
}

COLORREF TopLeft(const Frame& f) {
  if (f.pixels.size() < 4) return CLR_INVALID;
  return RGB(f.pixels[2], f.pixels[1], f.pixels[0]);
}

bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 40 && std::abs(GetGValue(a) - GetGValue(b)) < 40 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 40;
}

struct Figures {
  bool ok = true;
};

int Measure(const std::vector<std::string>& flags, bool full) {
  auto engine = ChromiumEngine::Start(flags);
  if (!engine) {
    std::printf("Chromium could not be started\n");
    return 1;
  }
  TinyServer server;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ChromiumBench";
  RegisterClassW(&wc);
  HWND frame = CreateWindowExW(0, wc.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               816, 639, nullptr, nullptr, wc.hInstance, nullptr);
  RECT rc;
  GetClientRect(frame, &rc);
  struct NullHost : standin::PageHost {
    bool AllowNavigation(const std::wstring&, bool) override { return true; }
    bool AllowCredentialsPrompt(bool, const std::wstring&, int, const std::wstring&,
                                const std::wstring&) override { return false; }
    bool AllowCertificateError(int, const std::wstring&) override { return false; }
    bool AllowPopup(const std::wstring&) override { return true; }
    void PageShown(const std::wstring&, const std::wstring&) override {}
  } host;
  auto view = engine->CreateView(frame, rc, WS_CHILD | WS_VISIBLE, L"about:blank", &host);
  auto* page = dynamic_cast<ChromiumPage*>(view.get());
  if (!page) return 1;
  COLORREF painted = CLR_INVALID;
  double paintedAt = 0;
  page->onPainted = [&](const Frame& f) {
    painted = TopLeft(f);
    paintedAt = NowMs();
  };
  PumpUntil([] { return false; }, 1500);  // settle
  int failures = 0;

  if (full) {
    // Our frame rate first, while ours is Chromium's only page.
    std::string animated = server.Url("/anim");
    view->Navigate(std::wstring(animated.begin(), animated.end()));
    PumpUntil([] { return false; }, 1500);
    uint64_t before = page->FramesPainted(), skippedBefore = page->FramesSkipped();
    double t0 = NowMs();
    PumpUntil([] { return false; }, 4000);
    double fps = (page->FramesPainted() - before) * 1000.0 / (NowMs() - t0);
    double skipped = (page->FramesSkipped() - skippedBefore) * 1000.0 / (NowMs() - t0);
    // Off the animation first: its colours pass through those waited for below.
    std::string white = server.Url("/ffffff");
    view->Navigate(std::wstring(white.begin(), white.end()));
    if (!PumpUntil([&] { return Near(painted, RGB(255, 255, 255)); }, 15000)) ++failures;
    RawPage raw(engine->Process()->Endpoint());
    std::vector<double> ours, theirs, theirsFrame, click, theirsClick;
    const char* colours[] = {"ff0000", "0000ff"};
    for (int i = 0; i < 6; ++i) {
      std::string colour = colours[i % 2];
      COLORREF want = RGB(colour == "ff0000" ? 255 : 0, 0, colour == "0000ff" ? 255 : 0);
      double t0 = NowMs();
      std::string url = server.Url("/" + colour);
      view->Navigate(std::wstring(url.begin(), url.end()));
      if (!PumpUntil([&] { return Near(painted, want); }, 15000)) ++failures;
      ours.push_back(paintedAt - t0);
      theirs.push_back(raw.LoadTime(server.Url("/" + colour)));
      theirsFrame.push_back(raw.FirstFrameTime(server.Url(std::string("/") + colours[(i + 1) % 2])));
      // A click on the page's link (it fills the page) to the next page painted.
      double t1 = NowMs();
      PostMessageW(page->Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
      PostMessageW(page->Window(), WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
      if (!PumpUntil([&] { return Near(painted, RGB(0, 255, 0)); }, 15000)) ++failures;
      click.push_back(paintedAt - t1);
      theirsClick.push_back(raw.LoadTime(server.Url("/00ff00")));
    }
    double firstPaint = Median(ours), load = Median(theirs);
    std::printf("first paint      ours %7.1f ms   Chromium load %7.1f ms   ratio %.2f (target <= 1.3)\n",
                firstPaint, load, firstPaint / load);
    std::printf("                 Chromium's own first frame of the page %7.1f ms (ratio to its load %.2f)\n",
                Median(theirsFrame), Median(theirsFrame) / load);
    std::printf("click to next    ours %7.1f ms   Chromium load %7.1f ms   ratio %.2f\n", Median(click),
                Median(theirsClick), Median(click) / Median(theirsClick));

    raw.LoadTime(animated);
    double ownFps = raw.AnimationFps(3);
    std::printf("animated page    ours %7.1f fps  Chromium %7.1f fps  ratio %.2f (target >= 40 fps); "
                "%.1f frames/s skipped as stale\n",
                fps, ownFps, ownFps > 0 ? fps / ownFps : 0, skipped);
  }
  std::printf("Chromium PSS     %7.1f MB  (flags:%s)\n", ChromiumPssMb(),
              flags.empty() ? " default" : "");
  for (const auto& f : flags) std::printf("                   %s\n", f.c_str());
  view.reset();
  engine->Shutdown();
  DestroyWindow(frame);
  return failures ? 1 : 0;
}

}  // namespace

int main() {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  int rc = Measure({}, true);
  rc |= Measure({"--renderer-process-limit=1", "--disable-site-isolation-trials",
                 "--disable-features=site-per-process,Translate,OptimizationHints,MediaRouter",
                 "--disable-extensions", "--in-process-gpu", "--js-flags=--max-old-space-size=128"},
                false);
  return rc;
}
