// A small web server for the tests: fixed responses on 127.0.0.1, a thread
// per client.
#include <winsock2.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "harness/harness.h"

namespace harness {

// One thread accepts and each client has its own, while the test's thread changes routes and
// hooks; lock guards these maps and the hit counts as well.
struct HttpServer::Impl {
  SOCKET listener = INVALID_SOCKET;
  std::thread thread;
  mutable std::mutex lock;
  std::map<std::string, HttpResponse> routes;
  std::map<std::string, int> hits;
  std::map<std::string, std::function<void()>> hooks;
  std::vector<std::thread> clients;             // under lock
  std::set<std::string> released;               // under lock
  bool stopped = false;                         // under lock
  std::condition_variable releasedOrStopped;
  // Manual-reset, so that once set it ends the delays of all clients, present and later.
  HANDLE stopping = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // cuts delays short

  // Waits until the test releases path's answers; false when the server stops first.
  bool WaitForRelease(const std::string& path) {
    std::unique_lock<std::mutex> guard(lock);
    // The condition is tested under the lock before sleeping, so a Release that came earlier is
    // not missed.
    releasedOrStopped.wait(guard, [&] { return stopped || released.count(path) != 0; });
    return !stopped;
  }

  void Serve() {
    for (;;) {
      SOCKET client = accept(listener, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;  // closed: the server stops
      DWORD idleMs = 10000;  // a connection that never asks anything cannot hold the server's end
      setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&idleMs), sizeof idleMs);
      std::lock_guard<std::mutex> guard(lock);
      clients.emplace_back([this, client] {
        Answer(client);
        shutdown(client, SD_SEND);
        closesocket(client);
      });
    }
  }

  // Reads the request head and answers with the route's response (404 if none).
  void Answer(SOCKET client) {
    std::string request;
    char buffer[4096];
    // The head may arrive in several pieces. A client that closes, fails or stays silent past the
    // receive timeout gets no answer and counts as no hit.
    while (request.find("\r\n\r\n") == std::string::npos) {
      int n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, n);
    }
    // For "GET /a.html HTTP/1.1" pathStart is 4 and the next space is at 11, which gives
    // "/a.html". A query string stays part of the path and must be in the route too.
    size_t pathStart = request.find(' ') + 1;
    std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    HttpResponse response{404, "text/html; charset=utf-8", "<html><body>Not found</body></html>", {}};
    std::function<void()> hook;
    {
      // Response and hook are copied out, so the lock is free during the hook and the waits: a
      // hook may call Release or Hits without a deadlock, and a changed route leaves this answer
      // alone.
      std::lock_guard<std::mutex> guard(lock);
      ++hits[path];
      auto route = routes.find(path);
      if (route != routes.end()) response = route->second;
      if (auto found = hooks.find(path); found != hooks.end()) hook = found->second;
    }
    if (hook) hook();
    if (response.delayMs) WaitForSingleObject(stopping, response.delayMs);
    // An empty heldFrom does not equal 0, so only an explicit 0 holds the head back.
    if (response.heldFrom == 0u && !WaitForRelease(path)) return;
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                       (response.status == 200 ? "OK" : "Status") + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    // The full size is announced even when breakAfter cuts the body, which is how the client can
    // tell that the answer broke off.
    head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    head += "Connection: close\r\nCache-Control: no-store\r\n";
    for (const std::string& header : response.headers) head += header + "\r\n";
    head += "\r\n";
    if (send(client, head.data(), static_cast<int>(head.size()), 0) <= 0) return;
    const std::string body = response.breakAfter ? response.body.substr(0, response.breakAfter) : response.body;
    const size_t piece = response.pieceBytes ? response.pieceBytes : std::max<size_t>(body.size(), 1);
    const size_t heldFrom = response.heldFrom.value_or(0);
    // With 10 bytes, pieceBytes 4 and heldFrom 6, the pieces are 0 to 4, 4 to 6 and, after the
    // release, 6 to 10. Ending a piece exactly at heldFrom is what makes the equality test below
    // hit. The delay comes between pieces, not before the first.
    for (size_t at = 0; at < body.size();) {
      if (at && WaitForSingleObject(stopping, response.pieceDelayMs) == WAIT_OBJECT_0) return;
      if (heldFrom && at == heldFrom && !WaitForRelease(path)) return;
      // A piece ends where the hold begins.
      const size_t end = std::min({at + piece, body.size(), at < heldFrom ? heldFrom : body.size()});
      const int n = static_cast<int>(end - at);
      if (send(client, body.data() + at, n, 0) != n) return;  // the client went
      at = end;
    }
  }
};

HttpServer::HttpServer() : impl_(new Impl) {
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  impl_->listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(impl_->listener, 16);
  // The system chose the port in bind, so it has to be read back before Url can be used.
  int length = sizeof address;
  getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  impl_->thread = std::thread([this] { impl_->Serve(); });
}

// The order matters. Waiting clients are woken first, then closing the listener makes accept fail
// and ends Serve. Only after that thread is joined can clients no longer grow, so it is walked
// without the lock. Impl goes last, since every thread uses it.
HttpServer::~HttpServer() {
  SetEvent(impl_->stopping);
  {
    // Setting stopped under the lock keeps a client from testing it, missing the notify and then
    // sleeping on.
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->stopped = true;
  }
  impl_->releasedOrStopped.notify_all();
  closesocket(impl_->listener);
  impl_->thread.join();
  for (std::thread& client : impl_->clients) client.join();
  CloseHandle(impl_->stopping);
  delete impl_;
  WSACleanup();
}

void HttpServer::Route(const std::string& path, HttpResponse response) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->routes[path] = std::move(response);
}

std::wstring HttpServer::Url(const std::string& path) const {
  return L"http://127.0.0.1:" + std::to_wstring(port_) + Wide(path);
}

void HttpServer::Release(const std::string& path) {
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    // Paths are never taken out of released, so later requests for this one are not held either.
    impl_->released.insert(path);
  }
  impl_->releasedOrStopped.notify_all();
}

void HttpServer::OnHit(const std::string& path, std::function<void()> hook) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->hooks[path] = std::move(hook);
}

int HttpServer::Hits(const std::string& path) const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  auto found = impl_->hits.find(path);
  // Requests are counted even for paths without a route; one never asked for gives 0.
  return found == impl_->hits.end() ? 0 : found->second;
}

}  // namespace harness
