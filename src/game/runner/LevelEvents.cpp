/*
 * Holds the listening managers as references that read null once destroyed, and calls OnFrankEnd
 * on those still alive when the end is sent.
 */
#include "game/runner/LevelEvents.h"

#include "game/runner/VavuvirarudoManager.h"

#include <algorithm>
#include <vector>

namespace runner {

namespace {
std::vector<engine::Ref<VavuvirarudoManager>>& Listeners() {
  static std::vector<engine::Ref<VavuvirarudoManager>> l;
  return l;
}
}  // namespace

void LevelEvents::SendFrankFinal() {
  // Looping over a copy lets a handler call Listen or Unlisten without invalidating the iteration.
  auto snapshot = Listeners();
  for (auto& r : snapshot)
    if (r) r->OnFrankEnd({});
}

void LevelEvents::Listen(VavuvirarudoManager& m) {
  std::erase_if(Listeners(), [](auto& r) { return !r; });
  Listeners().emplace_back(&m);
}

void LevelEvents::Unlisten(VavuvirarudoManager& m) {
  std::erase_if(Listeners(), [&m](auto& r) { return !r || r.Get() == &m; });
}

}  // namespace runner
