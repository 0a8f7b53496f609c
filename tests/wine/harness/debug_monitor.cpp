// The debugger output of every program the tests start, read as a debug
// monitor reads it: the shared buffer that OutputDebugString writes to when
// no debugger is attached ("DBWIN_BUFFER", with its two events). One monitor
// per test program, from the first launch on.
#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "harness/harness.h"

namespace harness {
namespace {

constexpr DWORD kBufferBytes = 4096;

struct Monitor {
  HANDLE bufferReady = nullptr, dataReady = nullptr, mapping = nullptr;
  const char* view = nullptr;  // the writer's process id, then its text
  std::mutex lock;
  std::map<DWORD, std::vector<std::string>> output;
  bool reading = false;

  Monitor() {
    bufferReady = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
    dataReady = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
    mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferBytes, L"DBWIN_BUFFER");
    if (mapping) view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kBufferBytes));
    if (!bufferReady || !dataReady || !view) return;
    reading = true;
    // Lives as long as the test program: the programs it starts write at any time.
    std::thread([this] { Read(); }).detach();
  }

  void Read() {
    for (;;) {
      SetEvent(bufferReady);
      if (WaitForSingleObject(dataReady, INFINITE) != WAIT_OBJECT_0) return;
      DWORD pid = 0;
      memcpy(&pid, view, sizeof pid);
      std::string text(view + sizeof pid, strnlen(view + sizeof pid, kBufferBytes - sizeof pid));
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      std::lock_guard<std::mutex> guard(lock);
      output[pid].push_back(std::move(text));
    }
  }

  // Whatever was written before now has been read: the buffer is free again.
  void Settle() {
    if (!reading) return;
    WaitUntil([this] {
      if (WaitForSingleObject(bufferReady, 0) != WAIT_OBJECT_0) return false;
      SetEvent(bufferReady);  // given back to the next writer
      return true;
    }, 5000, 10);
  }
};

Monitor& TheMonitor() {
  static Monitor* monitor = new Monitor();  // its thread never ends
  return *monitor;
}

}  // namespace

void WatchDebugOutput() { TheMonitor(); }

std::vector<std::string> DebugOutputOf(DWORD pid) {
  Monitor& monitor = TheMonitor();
  monitor.Settle();
  std::lock_guard<std::mutex> guard(monitor.lock);
  auto it = monitor.output.find(pid);
  return it == monitor.output.end() ? std::vector<std::string>{} : it->second;
}

void ForgetDebugOutput(DWORD pid) {
  Monitor& monitor = TheMonitor();
  monitor.Settle();
  std::lock_guard<std::mutex> guard(monitor.lock);
  monitor.output.erase(pid);
}

}  // namespace harness
