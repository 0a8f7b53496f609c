// Reading the stand-in runtime's trace file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "harness/harness.h"

namespace harness {
namespace {
// Numbers the traces of this process; together with the process id in the file name it keeps two
// traces, or two test programs running at once, from sharing a file.
std::atomic<int> traceCounter{0};
}

Trace::Trace() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  wchar_t name[80];
  swprintf(name, 80, L"mirel-trace-%lu-%d.txt", GetCurrentProcessId(), traceCounter++);
  path_ = JoinPath(temp, name);
  // Process ids are reused, so a file left by an earlier run could otherwise be read as this run's
  // trace. Nothing is created here: Lines() is empty until something writes the file.
  DeleteFileW(path_.c_str());
}

Trace::~Trace() {
  if (!owned_) return;
  // A failed test shows the end of its trace: the order of the runtime's
  // calls is what tells most failures apart.
  if (::testing::Test::HasFailure()) {
    const std::vector<std::string> lines = Lines();
    const size_t shown = std::min<size_t>(lines.size(), 120);
    std::printf("harness: the last %zu of %zu trace lines:\n", shown, lines.size());
    for (size_t i = lines.size() - shown; i < lines.size(); ++i) std::printf("  %s\n", lines[i].c_str());
    std::fflush(stdout);
  }
  DeleteFileW(path_.c_str());
}

std::vector<std::string> Trace::Lines() const {
  std::vector<std::string> lines;
  // The writer may still have the file open while a test polls it; without the sharing flags the
  // open would fail and look like an empty trace.
  HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::string content;
  char buffer[8192];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The event is the word after the main= field: "10 pid=7 tid=1 main=1 shutdown browsers_left=0"
// gives "shutdown". A line without that field gives "".
std::string TraceEvent(const std::string& line) {
  size_t at = line.find(" main=");
  if (at == std::string::npos) return "";
  size_t start = line.find(' ', at + 1);
  if (start == std::string::npos) return "";
  size_t end = line.find(' ', start + 1);
  return line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

std::vector<std::string> Trace::Events(const std::string& event) const {
  std::vector<std::string> matching;
  for (const std::string& line : Lines())
    if (TraceEvent(line) == event) matching.push_back(line);
  return matching;
}

// Counts from the start of the trace, not from this call: to wait for one more event, ask for a
// count above those already there.
bool Trace::WaitFor(const std::string& event, size_t count, DWORD timeoutMs) const {
  return WaitUntil([&] { return Events(event).size() >= count; }, timeoutMs, 30);
}

std::string TraceField(const std::string& line, const std::string& key) {
  // The leading space keeps key "id" from matching inside "pid=9".
  std::string marker = " " + key + "=";
  size_t at = line.find(marker);
  if (at == std::string::npos) return "";
  size_t start = at + marker.size();
  // The value ends where the next " word=" begins.
  size_t end = start;
  // Values may hold spaces: in " title=Two words id=3" the space before "words" is passed over,
  // because another space comes before the next '=', and the one before "id=3" ends the value "Two
  // words".
  for (;;) {
    size_t space = line.find(' ', end);
    if (space == std::string::npos) return line.substr(start);
    size_t eq = line.find('=', space + 1);
    size_t nextSpace = line.find(' ', space + 1);
    if (eq != std::string::npos && (nextSpace == std::string::npos || eq < nextSpace) && eq > space + 1)
      return line.substr(start, space - start);
    end = space + 1;
  }
}

}  // namespace harness
