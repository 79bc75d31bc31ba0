/*
 * Clears the shared state of the window framework, screens, languages, sound and toolkit through
 * each owner's reset, or by direct assignment where a single static is involved. It covers the
 * interface side only; ResetFrameState does the same for the application frame.
 */
#include "game/boot/UIFramework.h"

#include "game/localisation/LangueModel.h"
#include "game/localisation/LangueTool.h"
#include "game/screens/GamingWindow.h"
#include "game/screens/SettleWindow.h"
#include "game/screens/SlidePictures.h"
#include "game/screens/SplashSlider.h"
#include "game/screens/UIBannerPlaceHolder.h"
#include "game/sound/SoundCache.h"
#include "game/sound/SoundTool.h"
#include "game/ui/ScreenAdaptUtil.h"
#include "game/ui/UIABandleProxy.h"
#include "game/ui/UIStacker.h"
#include "game/ui/UITool.h"
#include "game/ui/WinTool.h"
#include "game/ui/WindowExtend.h"
#include "game/ui/WindowManager.h"
#include "toolkit/UIRoot.h"

namespace boot {

void ResetUIClassState() {
  using namespace ui;
  WindowManager::Reset();
  UIStacker::Reset();
  UITool::Reset();
  WinTool::Reset();
  WindowExtend::ResetClassState();
  OcclusionFullWinExtend::FixBottomHeight = 0;
  UIABandleProxy::Reset();
  AsyncABLoader::Reset();
  // Initialised again instead of reset, the same call GameInit makes at start-up.
  ABConfig::Init();
  ScreenAdaptUtil::Reset();
  screens::GamingWindow::inst = nullptr;
  screens::SettleWindow::inst = nullptr;
  screens::SplashSlider::Reset();
  screens::SlidePictures::Reset();
  UI::Preload::UIBannerPlaceHolder::inst = nullptr;
  UI::Preload::BannerAdHooks::Reset();
  localisation::LangueModel::Reset();
  // Drops the hook InitServices installed; code that needs the country lookup after this must call
  // InitServices again.
  localisation::LangueTool::calleeCountryCode = nullptr;
  sound::SoundTool::Reset();
  sound::SoundCache::Reset();
  sound::UISoundCache::Reset();
  toolkit::UIRoot::Reset();
}

}  // namespace boot
