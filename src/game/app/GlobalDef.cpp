/*
 * Writes the starting values back one by one; they must match the header's initialisers.
 */
#include "game/app/GlobalDef.h"

namespace app {

void GlobalDef::Reset() {
  useAliyun = false;
  ScreenCutoutSize = 0;
  Picture4NtfyClick = -1;
  SIZE_STAND_TEX = {2000, 1440};
  sizePadTex = {1647, 1440};
  illuW = 0;
  illuH = 0;
}

}  // namespace app
