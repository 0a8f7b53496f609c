// What every run of the program must leave in the stand-in's trace: no misuse
// of the runtime's interface at any time, and, after a close, a runtime shut
// down with no browser left and every reference given back.
#include <algorithm>
#include <set>

#include "harness/harness.h"

namespace harness {
namespace {

// Events the stand-in writes when the program misuses the runtime, whenever
// that happens (the real runtime would crash, assert or misbehave there).
constexpr const char* kMisuseEvents[] = {
    "use_after_release",  // a call on an object whose last reference was released
    "wrong_thread",       // a call the runtime allows on its UI thread only
    "unexpected_call",    // a member of a runtime object a simple embedder never calls
    "unfilled_member",    // a null member in an object the program hands over
    "misuse",             // what the real runtime punishes, e.g. a close inside do_close
};

// Lines written at cef_shutdown, one per reference problem, before the summary.
constexpr const char* kReferenceEvents[] = {"ref_leak", "ref_underflow", "program_ref_held"};

bool OneOf(const std::string& event, const auto& table) {
  return std::find(std::begin(table), std::end(table), event) != std::end(table);
}

// The process and the renderers the runtime started for it.
std::set<std::string> PidsOfRun(const std::vector<std::string>& lines, const std::string& pid) {
  std::set<std::string> pids{pid};
  for (const std::string& line : lines)
    if (TraceField(line, "pid") == pid && TraceEvent(line) == "helper_start") {
      // The details come after the event: "helper_start type=renderer pid=N ...".
      std::string started = TraceField(line.substr(line.find(" helper_start ")), "pid");
      if (!started.empty()) pids.insert(started);
    }
  return pids;
}

}  // namespace

std::vector<std::string> RunProblems(const std::vector<std::string>& lines, DWORD processId, RunEnd end) {
  const std::string pid = std::to_string(processId);
  const std::set<std::string> pids = PidsOfRun(lines, pid);
  std::vector<std::string> problems;
  std::string shutdown, balance;
  for (const std::string& line : lines) {
    if (!pids.count(TraceField(line, "pid"))) continue;
    const std::string event = TraceEvent(line);
    if (OneOf(event, kMisuseEvents) || OneOf(event, kReferenceEvents)) problems.push_back(line);
    if (TraceField(line, "pid") != pid) continue;
    if (event == "shutdown") shutdown = line;
    if (event == "refs_balance") balance = line;
  }
  switch (end) {
    case RunEnd::kKilled:
      break;
    case RunEnd::kNoShutdown:
      if (!shutdown.empty()) problems.push_back("cef_shutdown was called in a run that must not reach it: " + shutdown);
      break;
    case RunEnd::kShutdown:
      if (shutdown.empty()) {
        problems.push_back("the run ended without cef_shutdown");
        break;
      }
      if (TraceField(shutdown, "browsers_left") != "0")
        problems.push_back("browsers were left at cef_shutdown: " + shutdown);
      if (balance.empty())
        problems.push_back("no reference balance after cef_shutdown");
      else if (TraceField(balance, "leaks") != "0" || TraceField(balance, "underflows") != "0" ||
               TraceField(balance, "held") != "0")
        problems.push_back("references out of balance: " + balance);
      break;
  }
  return problems;
}

}  // namespace harness
