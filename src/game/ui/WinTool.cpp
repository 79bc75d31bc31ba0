/*
 * Collects window packages and hands their windows to WindowManager in a single pass.
 * AddWindowPackage calls must come before RegisterWindows, since its flag turns later passes away
 * and a package added afterwards stays unregistered. The shortcuts below only translate a call
 * into an id and an argument list.
 */
#include "game/ui/WinTool.h"

#include "game/ui/UITool.h"
#include "game/ui/WindowExtend.h"
#include "game/ui/WindowManager.h"

namespace ui {

void WinTool::AddWindowPackage(WindowPackage package) {
  // Adding a package again replaces it, so start-up may run twice in one session.
  for (WindowPackage& p : _packages.get())
    if (p.packageName == package.packageName) {
      p = std::move(package);
      return;
    }
  _packages->push_back(std::move(package));
}

void WinTool::RegisterWindows() {
  if (_isRegistered) return;
  // Set before the loop, so a binder that calls back into RegisterWindows returns at once.
  _isRegistered = true;
  for (const WindowPackage& p : _packages.get()) InitWindowPackage(p.binderType, p.packageName, p.windows);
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
