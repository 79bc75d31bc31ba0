#pragma once
// Registration of the game's windows, and shortcuts that open standard
// windows by id (none of which this game registers, so they only warn).

#include <string>
#include <vector>

#include "game/app/DelegateDef.h"
#include "game/ui/WindowDefs.h"

namespace ui {

class WinTool {
 public:
  struct Window {
    WindowId windowId;
    SkinType skinType;
    WindowType windowType;
    bool multiOpen = false;
  };

  // A UI package and the windows it holds. The screens describe theirs and
  // the start-up adds them, so the framework never names a concrete screen.
  struct WindowPackage {
    BinderType binderType;
    std::string packageName;
    std::vector<Window> windows;
  };
  static void AddWindowPackage(WindowPackage package);

  // Once per session: binds each added package (the game's "Preload") and
  // registers its windows.
  static void RegisterWindows();
  static void InitWindowPackage(const BinderType& binderType, const std::string& packageName,
                                const std::vector<Window>& windowList);
  static void ShowConfirm(const std::string& ubbContent, const std::string& title);
  static void FlashTip(const std::string& htmlText);
  static void Blink(const app::DelegateDef::calleeVoid& onBlink);
  static void BlockTouch(bool block);
  static void ShowAsk(const std::string& ubbContent, const app::DelegateDef::calleeVoid& onConfirm,
                      const app::DelegateDef::calleeVoid& onCancel);
};

}  // namespace ui
