#include "game/app/GlobalDef.h"

#include "engine/Context.h"

namespace app {

namespace {
// The shared settings of the session (see GlobalDef.h for each).
struct GlobalDefState {
  bool useAliyun = false;
  int32_t screenCutoutSize = 0;
  int32_t picture4NtfyClick = -1;
  glm::ivec2 sizeStandTex{2000, 1440};
  glm::ivec2 sizePadTex{1647, 1440};
  int32_t illuW = 0;
  int32_t illuH = 0;
};
GlobalDefState& S() { return engine::Context::Current().Get<GlobalDefState>(); }
}  // namespace

bool& GlobalDef::useAliyun() { return S().useAliyun; }
int32_t& GlobalDef::ScreenCutoutSize() { return S().screenCutoutSize; }
int32_t& GlobalDef::Picture4NtfyClick() { return S().picture4NtfyClick; }
glm::ivec2& GlobalDef::SIZE_STAND_TEX() { return S().sizeStandTex; }
glm::ivec2& GlobalDef::sizePadTex() { return S().sizePadTex; }
int32_t& GlobalDef::illuW() { return S().illuW; }
int32_t& GlobalDef::illuH() { return S().illuH; }

}  // namespace app
