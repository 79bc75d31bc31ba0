#include "game/ui/WinTool.h"

#include "engine/Context.h"
#include "game/ui/UITool.h"
#include "game/ui/WindowExtend.h"
#include "game/ui/WindowManager.h"

namespace ui {

namespace {
// The session's window packages and whether their windows are registered.
struct WinToolState {
  bool isRegistered = false;
  std::vector<WinTool::WindowPackage> packages;
};
WinToolState& S() { return engine::Context::Current().Get<WinToolState>(); }
}  // namespace

void WinTool::AddWindowPackage(WindowPackage package) {
  // Adding a package again replaces it, so start-up may run twice in one session.
  for (WindowPackage& p : S().packages)
    if (p.packageName == package.packageName) {
      p = std::move(package);
      return;
    }
  S().packages.push_back(std::move(package));
}

void WinTool::RegisterWindows() {
  if (S().isRegistered) return;
  S().isRegistered = true;
  for (const WindowPackage& p : S().packages) InitWindowPackage(p.binderType, p.packageName, p.windows);
}

void WinTool::InitWindowPackage(const BinderType& binderType, const std::string& packageName,
                                const std::vector<Window>& windowList) {
  // The binder runs before its windows are registered; one without a bindAll function is skipped.
  if (binderType.bindAll) binderType.bindAll();
  for (auto& w : windowList)
    WindowManager::Register(w.windowId, packageName, binderType, w.skinType, w.windowType, w.multiOpen);
}

void WinTool::ShowConfirm(const std::string& ubbContent, const std::string& title) {
  // The arguments travel by position: content first, then title.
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
