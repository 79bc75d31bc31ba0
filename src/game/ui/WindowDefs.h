#pragma once
// The vocabulary of the window layer: window ids, layout and animation kinds,
// UI states, and the registration record of a window (its package, binder,
// skin and window class).

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "game/app/DelegateDef.h"

namespace toolkit {
class UIComponent;
}

namespace ui {

class WindowExtend;

enum class WindowId : int32_t {
  FULL_ROOT = 0,
  PRELOAD = 1,
  ASK = 2,
  CONFIRM = 3,
  FLASH_TIP = 4,
  WIN_SWEEP = 5,
  LOBBY = 6,
  GAME_PLAY = 7,
  DIFF_SETTLE = 8,
  DIFF_FAIL = 9,
  PAUSE = 10,
  SETTING = 11,
  MAIN = 12,
  BOXS_RWD = 13,
  RATE_US = 14,
  FULL_TIPS = 15,
  TOUCH_BLOCK = 16,
  MORE_COIN_ASK = 17,
  SETTLE = 18,
};
std::string WindowIdName(WindowId id);

enum class FitScreen : int32_t { None = 0, Center = 1, FullScreen = 2 };
enum class FadeInType : int32_t { None = 0, ScaleIn = 1, UpIn = 2, DownIn = 3, LeftIn = 4, RightIn = 5 };
enum class FadeOutType : int32_t {
  None = 0,
  ScaleOut = 1,
  UpOut = 2,
  DownOut = 3,
  LeftOut = 4,
  RightOut = 5,
  AlphaOut = 6
};
std::string FitScreenName(FitScreen v);
std::string FadeInTypeName(FadeInType v);
std::string FadeOutTypeName(FadeOutType v);

enum class UI_STATE : int32_t {
  NONE = 0,
  PRELOAD = 1,
  HOME = 2,
  SETTING = 3,
  DAILY = 4,
  STATIC = 5,
  GAME = 6,
  PACK = 7,
  PICTURE = 8,
  FLIP = 9,
  PACK_DETAIL = 10,
};
std::string UIStateName(UI_STATE v);

// Arguments handed to a window class's constructor by WindowManager::Open.
using WindowArgs = std::vector<std::any>;

// A package binder class: its BindAll registers the package's component classes.
struct BinderType {
  std::string name;
  std::function<void()> bindAll;
  bool operator==(const BinderType& o) const { return name == o.name; }
};

// A generated skin class: CreateInstance builds its package item.
struct SkinType {
  std::string name;
  std::function<toolkit::UIComponent*()> createInstance;
  template <class T>
  static SkinType Of(std::string name) {
    return {std::move(name), [] { return static_cast<toolkit::UIComponent*>(T::CreateInstance()); }};
  }
};

// A window class: makes an instance from the Open arguments.
struct WindowType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<WindowExtend*(const WindowArgs&)> create;
  template <class W>
  static WindowType Of(std::string name);
};

struct WindowInfo {
  WindowId windowId = WindowId::FULL_ROOT;
  std::string packageName;
  BinderType binderType;
  SkinType skinType;
  WindowType windowType;
  bool multiOpen = false;
};

}  // namespace ui
