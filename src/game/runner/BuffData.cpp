/*
 * Fills a door look's two materials from its authored settings.
 */
#include "game/runner/BuffData.h"

#include "engine/Settings.h"

namespace runner {

void DoorStyle::ReadSettings(engine::Settings& s) {
  s.Read("matBorder", matBorder);
  s.Read("matInternal", matInternal);
}

}  // namespace runner
