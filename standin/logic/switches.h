// How the runtime reads a process's command line into a program, switches and
// arguments, and how switches are added to it (the model behind the
// cef_command_line_t the runtime hands to the embedder).
#pragma once

#include <string>
#include <vector>

namespace standin {

struct Switch {
  std::wstring name;   // lower case, without the leading "--"
  std::wstring value;  // empty when the switch has none
};

class SwitchLine {
 public:
  // argv[0] is the program. "--name", "--name=value", "-name" and "/name" are
  // switches until a bare "--"; everything else is an argument.
  explicit SwitchLine(const std::vector<std::wstring>& argv);

  const std::wstring& Program() const { return program_; }
  const std::vector<Switch>& Switches() const { return switches_; }
  const std::vector<std::wstring>& Arguments() const { return arguments_; }
  bool Has(const std::wstring& name) const;
  std::wstring Value(const std::wstring& name) const;  // "" when absent

  // A switch appended replaces one of the same name: the old one goes, the
  // new one is last.
  void Append(const std::wstring& name, const std::wstring& value = L"");
  void AppendArgument(const std::wstring& argument) { arguments_.push_back(argument); }

  // "name[=value]|..." in order, for the trace.
  std::wstring SwitchList() const;
  // The whole line: program, switches, then arguments (quoted when needed).
  std::wstring CommandLineString() const;

 private:
  std::wstring program_;
  std::vector<Switch> switches_;
  std::vector<std::wstring> arguments_;
};

// A switch name as the runtime compares it: lower case, leading dashes gone.
std::wstring SwitchName(const std::wstring& name);

}  // namespace standin
