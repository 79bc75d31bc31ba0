#pragma once
// Message kinds of the process-wide bus (see Message.h). The numbers are part
// of the contract between subsystems and must not change.

#include <cstdint>

namespace app {

enum class MsgType : int32_t {
  LOBBY_MAIN_OPEN = 1,
  // Sent once the third-party start-up check is over, whatever its outcome; payload empty.
  LOBBY_THIRD_INIT_COMPLETE = 2,
  // Video ad availability changed; payload: bool, whether a video can be shown now.
  AD_VIDEO_STATE_CHANGE = 3,
  // The player's runner reached the end of the track; payload empty.
  FRANK_FINAL = 4,
};

}  // namespace app
