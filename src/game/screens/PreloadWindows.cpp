#include "game/screens/PreloadWindows.h"

#include "game/screens/FailWindow.h"
#include "game/screens/FullBannerRootWindow.h"
#include "game/screens/GamingWindow.h"
#include "game/screens/PreloadBinder.h"
#include "game/screens/PreloadWindow.h"
#include "game/screens/SettleWindow.h"
#include "game/ui/UITool.h"

namespace screens {

ui::WinTool::WindowPackage PreloadWindowPackage() {
  using namespace UI::Preload;
  using ui::SkinType;
  using ui::WindowId;
  using ui::WindowType;
  return {PreloadBinder::Type(),
          ui::UIPackName::Preload,
          {
              {WindowId::FULL_ROOT, SkinType::Of<UIFullBannerRootFrame>("UIFullBannerRootFrame"),
               WindowType::Of<FullBannerRootWindow>("FullBannerRootWindow"), false},
              {WindowId::PRELOAD, SkinType::Of<UIPreloadFrame>("UIPreloadFrame"),
               WindowType::Of<PreloadWindow>("PreloadWindow"), false},
              {WindowId::MAIN, SkinType::Of<UIGamingFrame>("UIGamingFrame"),
               WindowType::Of<GamingWindow>("GamingWindow"), false},
              {WindowId::SETTLE, SkinType::Of<UISettleFrame>("UISettleFrame"),
               WindowType::Of<SettleWindow>("SettleWindow"), false},
              {WindowId::DIFF_FAIL, SkinType::Of<UIFailFrame>("UIFailFrame"), WindowType::Of<FailWindow>("FailWindow"),
               false},
          }};
}

}  // namespace screens
