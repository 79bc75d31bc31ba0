#pragma once
// Named commands for the console: "name arg arg…", looked up by name (any
// letter case), with "help" listing every command and its usage. Replies go
// to the engine log, so they appear in the console's list.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/debug/GMInstructionManagerBase.h"

namespace debug {

class GMCommandTable final : public GMInstructionManagerBase {
 public:
  // Runs one command. True means done and `reply` is an Info line; false means
  // refused and `reply` (with the usage) is a Warning line.
  using Handler = std::function<bool(const std::vector<std::string>& args, std::string& reply)>;

  // A later registration of the same name replaces the earlier one.
  void Register(const std::string& name, const std::string& usage, const std::string& summary, Handler handler);
  bool Has(const std::string& name) const;
  // One line per command, in name order.
  std::string HelpText() const;

  bool GMInstructionHandle(const std::string& gmInstruction) override;

  // Splits a command line at runs of spaces and tabs.
  static std::vector<std::string> Split(const std::string& line);

 private:
  struct Command {
    std::string usage;
    std::string summary;
    Handler handler;
  };
  std::map<std::string, Command> _commands;  // by lower-case name
};

}  // namespace debug
