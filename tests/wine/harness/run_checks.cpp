// What every run of the program must leave in the stand-in's trace: no misuse
// of the runtime's interface at any time, and, after a close, a runtime shut
// down with no browser left and every reference given back; and on its
// debugger output no error line it was not expected to write.
#include <algorithm>
#include <string>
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

// Lines written at cef_shutdown, one per reference problem, before the
// summary; program_object_kept at the end of the process.
constexpr const char* kReferenceEvents[] = {"ref_leak", "ref_underflow", "program_ref_held",
                                            "program_object_kept"};

bool OneOf(const std::string& event, const auto& table) {
  return std::find(std::begin(table), std::end(table), event) != std::end(table);
}

std::set<std::string> PidsOf(const std::vector<std::string>& lines, const std::string& pid) {
  std::set<std::string> pids{pid};
  for (const std::string& line : lines)
    if (TraceField(line, "pid") == pid && TraceEvent(line) == "helper_start") {
      // The details come after the event: "helper_start type=renderer pid=N ...".
      std::string started = TraceField(line.substr(line.find(" helper_start ")), "pid");
      if (!started.empty()) pids.insert(started);
    }
  return pids;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The engine env asked for: STANDIN_CEF_ENGINE (its last setting wins), "" when not set.
std::string AskedEngine(const LaunchOptions& options) {
  std::string asked;
  for (const auto& [name, value] : options.env)
    if (name == L"STANDIN_CEF_ENGINE") asked = Utf8(value);
  return asked;
}

// The run's engine lines ("engine name=... [fallback=1]") that name another engine.
void CheckEngine(const std::vector<std::string>& lines, DWORD pid, const std::string& asked,
                 std::vector<std::string>& problems) {
  if (asked.empty()) return;
  const std::string own = std::to_string(pid);
  for (const std::string& line : lines)
    if (TraceField(line, "pid") == own && TraceEvent(line) == "engine" &&
        (TraceField(line, "name") != asked || !TraceField(line, "fallback").empty()))
      problems.push_back("the run asked for the " + asked + " engine and got another: " + line);
}

// The found problems no expected substring names (each after prefix), and
// each expected substring that names none of them.
std::vector<std::string> Unexpected(const std::vector<std::string>& found, const std::vector<std::string>& expected,
                                    const std::string& prefix, const std::string& kind) {
  std::vector<std::string> left;
  for (const std::string& problem : found)
    if (std::none_of(expected.begin(), expected.end(), [&](const std::string& e) { return Contains(problem, e); }))
      left.push_back(prefix + problem);
  for (const std::string& e : expected)
    if (std::none_of(found.begin(), found.end(), [&](const std::string& problem) { return Contains(problem, e); }))
      left.push_back("the expected " + kind + " did not come: " + e);
  return left;
}

}  // namespace

std::vector<std::string> RunProblems(const std::vector<std::string>& lines, DWORD processId, RunEnd end) {
  const std::string pid = std::to_string(processId);
  const std::set<std::string> pids = PidsOf(lines, pid);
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
    case RunEnd::kLeftRunning:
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

std::vector<DWORD> PidsOfRun(const std::vector<std::string>& lines, DWORD pid) {
  std::vector<DWORD> pids;
  for (const std::string& each : PidsOf(lines, std::to_string(pid))) pids.push_back(std::stoul(each));
  return pids;
}

std::vector<std::string> ErrorLines(const std::vector<std::string>& output) {
  std::vector<std::string> errors;
  for (const std::string& line : output) {
    const size_t at = line.find(" error : ");
    if (at != std::string::npos && at > 0 && line.find(' ') == at) errors.push_back(line);
  }
  return errors;
}

std::vector<std::string> RunProblems(const RunRecord& run, const LaunchOptions& options) {
  std::vector<std::string> problems;
  if (run.end == RunEnd::kLeftRunning)
    problems.push_back("the test left the process running: the harness killed it");
  const std::string pid = std::to_string(run.pid);
  const bool traced = std::any_of(run.trace.begin(), run.trace.end(),
                                  [&](const std::string& line) { return TraceField(line, "pid") == pid; });
  if (!options.expectTrace) {
    if (traced) problems.push_back("a run that must not load the runtime left a trace");
  } else if (!traced) {
    problems.push_back("the run left no trace: the stand-in never ran, or its trace is lost");
  } else {
    std::vector<std::string> found = RunProblems(run.trace, run.pid, run.end);
    CheckEngine(run.trace, run.pid, AskedEngine(options), found);
    for (const std::string& p : Unexpected(found, options.expectedProblems, "", "problem")) problems.push_back(p);
  }
  for (const std::string& p : Unexpected(ErrorLines(run.debugOutput), options.expectedErrors,
                                         "the program wrote an error line: ", "error line"))
    problems.push_back(p);
  return problems;
}

}  // namespace harness
