/*
 * Runs one DevTools connection with a single reading thread. Send numbers a command and parks its
 * reply in pending_. ReadLoop hands every incoming text to Dispatch, which matches it to a parked
 * reply by id or passes it on as an event. When receiving ends, the replies still parked are
 * failed first and then onClosed_ runs. lock_ guards nextId_ and pending_ and is never held while
 * a callback runs.
 */
#include "chromium/devtools_client.h"

#include <condition_variable>

namespace standin::chromium {

namespace {

// STANDIN_CHROMIUM_PROTOCOL_LOG=<file>: every message in and out, cut short
// (a debugging hook of the stand-in runtime).
void LogMessage(const char* direction, const std::string& text) {
  static const std::wstring path = [] {
    wchar_t value[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"STANDIN_CHROMIUM_PROTOCOL_LOG", value, MAX_PATH);
    // A value of MAX_PATH characters or more does not fit the buffer and counts as no log. The
    // static is set once, so later changes to the variable have no effect.
    return n > 0 && n < MAX_PATH ? std::wstring(value) : std::wstring();
  }();
  if (path.empty()) return;
  std::string line = std::to_string(GetTickCount64()) + " " + direction + " " +
                     text.substr(0, 400) + "\n";
  // Append access puts each line at the end of the file, whichever thread logs it.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

std::unique_ptr<DevToolsClient> DevToolsClient::Connect(int port, const std::string& path,
                                                        EventHandler onEvent,
                                                        std::function<void()> onClosed) {
  std::unique_ptr<DevToolsClient> client(new DevToolsClient);
  if (!client->socket_.Connect(port, path)) return nullptr;
  // Both callbacks are stored before the thread starts, because ReadLoop reads them without a
  // lock.
  client->onEvent_ = std::move(onEvent);
  client->onClosed_ = std::move(onClosed);
  client->reader_ = std::thread([c = client.get()] { c->ReadLoop(); });
  return client;
}

DevToolsClient::~DevToolsClient() { Close(); }

bool DevToolsClient::Send(const std::string& method, Json params, const std::string& sessionId,
                          Reply reply) {
  Json message = {{"method", method}, {"params", std::move(params)}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  {
    // ReadLoop sets closed_ before FailPendingReplies takes this lock. A reply is therefore either
    // parked in time to be failed there, or refused here. It is parked before the text goes out,
    // since the answer may arrive before socket_.Send returns.
    std::lock_guard<std::mutex> lock(lock_);
    if (closed_) return false;
    int id = nextId_++;
    message["id"] = id;
    if (reply) pending_[id] = std::move(reply);
  }
  // Invalid UTF-8 in a string is replaced instead of making dump throw.
  std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  LogMessage(">", text);
  return socket_.Send(text);
}

std::optional<Json> DevToolsClient::Call(const std::string& method, Json params,
                                         const std::string& sessionId, DWORD timeoutMs) {
  struct Waiter {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::optional<Json> result;
  };
  // Shared with the reply, because an answer may come after the timeout, when this call has
  // already returned.
  auto waiter = std::make_shared<Waiter>();
  bool sent = Send(method, std::move(params), sessionId, [waiter](const Json& result, const Json* error) {
    std::lock_guard<std::mutex> lock(waiter->m);
    if (!error) waiter->result = result;
    waiter->done = true;
    waiter->cv.notify_all();
  });
  if (!sent) return std::nullopt;
  std::unique_lock<std::mutex> lock(waiter->m);
  waiter->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return waiter->done; });
  return waiter->result;
}

void DevToolsClient::ReadLoop() {
  std::string text;
  while (socket_.Receive(text)) Dispatch(text);
  closed_ = true;
  FailPendingReplies();
  if (onClosed_) onClosed_();
}

void DevToolsClient::Dispatch(const std::string& text) {
  LogMessage("<", text);
  // With exceptions off, malformed text gives a discarded value, which is ignored.
  Json message = Json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return;
  auto id = message.find("id");
  if (id != message.end() && id->is_number_integer()) {
    Reply reply;
    {
      std::lock_guard<std::mutex> lock(lock_);
      auto it = pending_.find(id->get<int>());
      if (it == pending_.end()) return;
      // Moved out and erased under the lock but run after it, so a reply runs once and may itself
      // call Send.
      reply = std::move(it->second);
      pending_.erase(it);
    }
    auto error = message.find("error");
    if (error != message.end())
      reply(Json::object(), &*error);
    else
      reply(message.value("result", Json::object()), nullptr);
    return;
  }
  auto method = message.find("method");
  if (method == message.end() || !method->is_string() || !onEvent_) return;
  static const Json kEmpty = Json::object();
  auto params = message.find("params");
  onEvent_(method->get<std::string>(), params != message.end() ? *params : kEmpty,
           message.value("sessionId", std::string()));
}

void DevToolsClient::FailPendingReplies() {
  std::map<int, Reply> pending;
  {
    std::lock_guard<std::mutex> lock(lock_);
    pending.swap(pending_);
  }
  static const Json kClosed = {{"message", "connection closed"}};
  for (auto& [id, reply] : pending) reply(Json::object(), &kClosed);
}

void DevToolsClient::Close() {
  closed_ = true;
  // The socket is shut before the join, as the reader blocks in Receive until the connection ends.
  socket_.Close();
  if (reader_.joinable()) {
    if (reader_.get_id() == std::this_thread::get_id())
      reader_.detach();
    else
      reader_.join();
  }
}

}  // namespace standin::chromium
