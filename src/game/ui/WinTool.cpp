#include "game/ui/WinTool.h"

#include "game/screens/FullBannerRootWindow.h"
#include "game/screens/GamingWindow.h"
#include "game/screens/PreloadBinder.h"
#include "game/screens/PreloadWindow.h"
#include "game/screens/SettleWindow.h"
#include "game/ui/UITool.h"
#include "game/ui/WindowExtend.h"
#include "game/ui/WindowManager.h"

namespace ui {

void WinTool::RegisterWindows() {
  if (_isRegistered) return;
  _isRegistered = true;
  using namespace UI::Preload;
  InitWindowPackage(PreloadBinder::Type(), UIPackName::Preload,
                    {
                        {WindowId::FULL_ROOT, SkinType::Of<UIFullBannerRootFrame>("UIFullBannerRootFrame"),
                         WindowType::Of<screens::FullBannerRootWindow>("FullBannerRootWindow"), false},
                        {WindowId::PRELOAD, SkinType::Of<UIPreloadFrame>("UIPreloadFrame"),
                         WindowType::Of<screens::PreloadWindow>("PreloadWindow"), false},
                        {WindowId::MAIN, SkinType::Of<UIGamingFrame>("UIGamingFrame"),
                         WindowType::Of<screens::GamingWindow>("GamingWindow"), false},
                        {WindowId::SETTLE, SkinType::Of<UISettleFrame>("UISettleFrame"),
                         WindowType::Of<screens::SettleWindow>("SettleWindow"), false},
                    });
}

void WinTool::InitWindowPackage(const BinderType& binderType, const std::string& packageName,
                                const std::vector<Window>& windowList) {
  if (binderType.bindAll) binderType.bindAll();
  for (auto& w : windowList)
    WindowManager::Register(w.windowId, packageName, binderType, w.skinType, w.windowType, w.multiOpen);
}

void WinTool::ShowConfirm(const std::string& ubbContent, const std::string& title) {
  WindowManager::Open(WindowId::CONFIRM, {ubbContent, title});
}
void WinTool::FlashTip(const std::string& htmlText) { WindowManager::Open(WindowId::FLASH_TIP, {htmlText}); }
void WinTool::Blink(const app::DelegateDef::calleeVoid& onBlink) {
  WindowManager::Open(WindowId::WIN_SWEEP, {onBlink});
}
void WinTool::BlockTouch(bool block) {
  if (block)
    WindowManager::Open(WindowId::TOUCH_BLOCK, WindowArgs{});
  else
    WindowManager::Close(WindowId::TOUCH_BLOCK, false);
}
void WinTool::ShowAsk(const std::string&, const app::DelegateDef::calleeVoid&, const app::DelegateDef::calleeVoid&) {}

}  // namespace ui
