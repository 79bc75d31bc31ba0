#pragma once
// The level's end on the global message bus: the end trigger sends it, the
// level driver listens.

namespace runner {

class VavuvirarudoManager;

struct LevelEvents {
  static void SendFrankFinal();
  static void Listen(VavuvirarudoManager& manager);
  static void Unlisten(VavuvirarudoManager& manager);
};

}  // namespace runner
