// A WebSocket to Chromium's DevTools endpoint, over WinHTTP.
#pragma once

#include <windows.h>
#include <winhttp.h>

#include <mutex>
#include <string>

namespace standin::chromium {

class DevToolsSocket {
 public:
  DevToolsSocket() = default;
  ~DevToolsSocket();
  DevToolsSocket(const DevToolsSocket&) = delete;
  DevToolsSocket& operator=(const DevToolsSocket&) = delete;

  bool Connect(int port, const std::string& path);
  // Sends one text message; any thread.
  bool Send(const std::string& utf8);
  // Blocks for the next whole text message (fragments joined); false once
  // the connection is closed. One reading thread at a time.
  bool Receive(std::string& message);
  // Ends the connection; a blocked Receive returns false.
  void Close();

 private:
  HINTERNET session_ = nullptr;
  HINTERNET connection_ = nullptr;
  HINTERNET socket_ = nullptr;
  std::mutex sendLock_;
};

}  // namespace standin::chromium
