// The DevTools protocol over one WebSocket to the browser target: commands
// with ids and replies, events, and sessions of attached pages ("flatten"
// mode, so one connection serves every page).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "chromium/devtools_socket.h"
#include "chromium/json.h"

namespace standin::chromium {

class DevToolsClient {
 public:
  // Called on the reading thread. error is null on success.
  using Reply = std::function<void(const Json& result, const Json* error)>;
  // Called on the reading thread for every event; sessionId empty for the
  // browser's own events.
  using EventHandler =
      std::function<void(const std::string& method, const Json& params, const std::string& sessionId)>;

  static std::unique_ptr<DevToolsClient> Connect(int port, const std::string& path,
                                                 EventHandler onEvent,
                                                 std::function<void()> onClosed);
  ~DevToolsClient();
  DevToolsClient(const DevToolsClient&) = delete;
  DevToolsClient& operator=(const DevToolsClient&) = delete;

  // Sends a command; any thread. False when the connection is gone.
  bool Send(const std::string& method, Json params = Json::object(),
            const std::string& sessionId = {}, Reply reply = nullptr);
  // Sends a command and waits for its result (not from the reading thread).
  // Nullopt on an error reply, a closed connection or a timeout.
  std::optional<Json> Call(const std::string& method, Json params = Json::object(),
                           const std::string& sessionId = {}, DWORD timeoutMs = 10000);
  bool Closed() const { return closed_; }
  // Ends the connection and the reading thread.
  void Close();

 private:
  DevToolsClient() = default;
  void ReadLoop();
  void Dispatch(const std::string& text);
  void FailPendingReplies();

  DevToolsSocket socket_;
  EventHandler onEvent_;
  std::function<void()> onClosed_;
  std::thread reader_;
  std::atomic<bool> closed_{false};
  std::mutex lock_;
  int nextId_ = 1;
  std::map<int, Reply> pending_;
};

}  // namespace standin::chromium
