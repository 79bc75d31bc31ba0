#pragma once
// Events of the sound switches model (a ModelBase).

#include <cstdint>

namespace app {

enum class SoundEvent : int32_t {
  // Either mute switch changed; payload empty.
  MUTE_UPDATE = 0,
};

}  // namespace app
