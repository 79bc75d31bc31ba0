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

  // Once per process: binds the "Preload" package and registers its four windows.
  static void RegisterWindows();
  static void InitWindowPackage(const BinderType& binderType, const std::string& packageName,
                                const std::vector<Window>& windowList);
  static void ShowConfirm(const std::string& ubbContent, const std::string& title);
  static void FlashTip(const std::string& htmlText);
  static void Blink(const app::DelegateDef::calleeVoid& onBlink);
  static void BlockTouch(bool block);
  static void ShowAsk(const std::string& ubbContent, const app::DelegateDef::calleeVoid& onConfirm,
                      const app::DelegateDef::calleeVoid& onCancel);
  static void Reset() { _isRegistered = false; }

 private:
  static inline bool _isRegistered = false;
};

}  // namespace ui
