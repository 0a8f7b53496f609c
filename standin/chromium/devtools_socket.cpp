#include "chromium/devtools_socket.h"

#include <vector>

namespace standin::chromium {

bool DevToolsSocket::Connect(int port, const std::string& path) {
  session_ = WinHttpOpen(L"standin", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                         WINHTTP_NO_PROXY_BYPASS, 0);
  if (!session_) return false;
  connection_ = WinHttpConnect(session_, L"127.0.0.1", static_cast<INTERNET_PORT>(port), 0);
  if (!connection_) return false;
  std::wstring widePath(path.begin(), path.end());
  HINTERNET request = WinHttpOpenRequest(connection_, L"GET", widePath.c_str(), nullptr,
                                         WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
  if (!request) return false;
  // The upgrade option must be set before the request is sent, as it shapes the handshake.
  bool ok = WinHttpSetOption(request, WINHTTP_OPTION_UPGRADE_TO_WEB_SOCKET, nullptr, 0) &&
            WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, nullptr, 0, 0, 0) &&
            WinHttpReceiveResponse(request, nullptr);
  if (ok) socket_ = WinHttpWebSocketCompleteUpgrade(request, 0);
  WinHttpCloseHandle(request);
  return socket_ != nullptr;
}

bool DevToolsSocket::Send(const std::string& utf8) {
  std::lock_guard<std::mutex> lock(sendLock_);
  if (!socket_) return false;
  return WinHttpWebSocketSend(socket_, WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE,
                              const_cast<char*>(utf8.data()),
                              static_cast<DWORD>(utf8.size())) == NO_ERROR;
}

bool DevToolsSocket::Receive(std::string& message) {
  message.clear();
  char buffer[64 * 1024];
  for (;;) {
    DWORD read = 0;
    WINHTTP_WEB_SOCKET_BUFFER_TYPE type;
    if (WinHttpWebSocketReceive(socket_, buffer, sizeof buffer, &read, &type) != NO_ERROR)
      return false;
    if (type == WINHTTP_WEB_SOCKET_CLOSE_BUFFER_TYPE) return false;
    // Fragment types fall through to another round. A message of 100,000 bytes needs at least two,
    // since the buffer holds 65,536.
    message.append(buffer, read);
    if (type == WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE ||
        type == WINHTTP_WEB_SOCKET_BINARY_MESSAGE_BUFFER_TYPE)
      return true;
  }
}

void DevToolsSocket::Close() {
  std::lock_guard<std::mutex> lock(sendLock_);
  // Shutdown leaves the handle open, so a reader still inside Receive keeps a valid one until the
  // destructor runs.
  if (socket_) WinHttpWebSocketShutdown(socket_, WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS, nullptr, 0);
}

DevToolsSocket::~DevToolsSocket() {
  if (socket_) WinHttpCloseHandle(socket_);
  if (connection_) WinHttpCloseHandle(connection_);
  if (session_) WinHttpCloseHandle(session_);
}

}  // namespace standin::chromium
