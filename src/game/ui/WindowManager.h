#pragma once
// The process-wide window registry and state keeper: windows are registered
// by id with their package, binder, skin and window class, then opened and
// closed by id or instance key. A window that is opening or closing cannot be
// opened or closed again until its transition is over.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "game/app/DelegateDef.h"
#include "game/ui/WindowDefs.h"

namespace ui {

class WindowExtend;

class WindowManager {
 public:
  static void Register(WindowId windowId, const std::string& packageName, const BinderType& binderType,
                       const SkinType& uiType, const WindowType& windowType, bool multiOpen);
  static const WindowInfo* GetWindowInfo(WindowId windowId);
  static const WindowInfo* GetWindowInfo(std::type_index windowType);
  static WindowExtend* GetWindow(const std::string& uuid);
  static WindowExtend* GetWindow(WindowId windowId);
  static std::vector<std::string> GetWindows(WindowId windowId);
  static bool HasWindowInStage();
  static bool IsOpened(WindowId windowId);
  static bool IsOpening(WindowId windowId);
  static bool IsClosing(WindowId windowId);

  static void Open(WindowId windowId, const app::DelegateDef::calleeVoid& onOpened, const WindowArgs& values = {});
  static void Open(WindowId windowId, const WindowArgs& values = {});
  // Whether Close(uuid) would be accepted now: a live instance whose id is
  // neither opening nor closing (multi-open ids are never refused).
  static bool CanClose(const std::string& uuid);
  static void Close(const std::string& uuid, bool onlyHideWhenClose = false);
  static void Close(WindowId windowId, bool onlyHideWhenClose = false);
  static void CloseAllWindow();
  static void CloseAllWindowWithout(WindowId id);

  // A window whose build failed (its skin could not be made) leaves every list.
  static void Abandon(const std::string& uuid);

 private:
  static void RemoveId(std::vector<WindowId>& list, WindowId id);
};

}  // namespace ui
