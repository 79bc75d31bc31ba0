#pragma once
// Screen metrics for other subsystems: the reference density of UI units,
// the device maker, and the screen cut-out (notch) as the platform reports it.

#include <memory>
#include <string>

namespace ui {

// The platform side of the cut-out queries. On a phone these are the static
// methods of the native helper class, each called with the current activity;
// on the desktop there is no cut-out, and a test can install its own answers.
class ScreenAdaptNative {
 public:
  virtual ~ScreenAdaptNative() = default;
  virtual bool hasNotchInScreenAtHuawei(const void* activity) {
    (void)activity;
    return false;
  }
  virtual bool hasNotchInScreenAtXiaomi(const void* activity) {
    (void)activity;
    return false;
  }
  virtual bool hasNotchInScreenAtOppo(const void* activity) {
    (void)activity;
    return false;
  }
  virtual bool hasNotchInScreenAtVivo(const void* activity) {
    (void)activity;
    return false;
  }
  virtual int getNotchSizeAtHuawei(const void* activity) {
    (void)activity;
    return 0;
  }
  virtual int getNotchSizeAtXiaomi(const void* activity) {
    (void)activity;
    return 0;
  }
};

class ScreenAdaptUtil {
 public:
  enum class ManufacturerType { NONE = 0, HUAWEI = 1, XIAOMI = 2, OPPO = 3, VIVO = 4, SAMSUNG = 5, APPLE = 6 };

  static constexpr int StandDpi = 160;
  static bool IsPad() { return false; }
  static bool IsAS() { return false; }
  static ManufacturerType manufacturer();
  // The maker for a device model name (upper-cased before matching).
  static ManufacturerType ManufacturerOf(const std::string& deviceModel);
  static bool HasCutoutInScreen();
  static int CutoutSize();
  static void AdaptCutoutScreen(int size);
  static void OnScreenSizeChange();
  static void AdaptWidthAspect();
  static int cutoutSize();
  // The stage camera's aspect handling (1 after AdaptWidthAspect on wide screens).
  static int stageAspectMode();

  static void SetNative(std::unique_ptr<ScreenAdaptNative> native);

 private:
  static ScreenAdaptNative& native();
};

}  // namespace ui
