#pragma once
// The receiver of typed game-master commands. A game derives from it and hands
// a method of its instance to the console's command hook.

#include <string>

namespace debug {

class GMInstructionManagerBase {
 public:
  virtual ~GMInstructionManagerBase() = default;
  // True when the command was understood; the base understands none.
  virtual bool GMInstructionHandle(const std::string& gmInstruction) {
    (void)gmInstruction;
    return false;
  }
};

}  // namespace debug
