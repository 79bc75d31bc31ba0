#pragma once
// Loads UI packages once, lets any number of callers wait for the same load,
// remembers which packages must survive a game restart and removes the
// others. Packages come from the resources under "UI/"; a bundle mode can
// deliver them from pack files instead (nothing switches it on in this game).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/app/DelegateDef.h"

namespace engine {
class Bundle;
}

namespace ui {

struct UIPackName {
  static inline const std::string Preload{"Preload"};
};

class UITool {
 public:
  // The folder of UI packages for the session.
  static std::string& UI_DIR();

  static void LoadUIPack(const std::string& packageName, const app::DelegateDef::calleeVoid& onComplete,
                         bool needDisposeWhenRestart, const std::string& dirOffset);
  static void LoadUIPack(const std::string& packageName, bool needDisposeWhenRestart);
  static void RemovePackage(const std::string& packageName);
  static void RemoveAllPackage();
  using UseBandleFn = std::function<bool(const std::string& packageName)>;
  using LoadBandleFn = std::function<void(const std::string& packageName,
                                          std::function<void(std::shared_ptr<engine::Bundle>, const std::string&)>)>;
  static void Init4ABMode(UseBandleFn calleeUseBandle, LoadBandleFn calleeLoadBandle);

  // --- state, for callers and checks ---
  static const std::vector<std::string>& PackAdded();
  static const std::vector<std::string>& PackPersistence();
  static bool IsLoading(const std::string& packageName);

 private:
  static void OnPackAdded(const std::string& name);
  static void OnPackFailed(const std::string& name);
  static void OnPackBandleLoaded(const std::shared_ptr<engine::Bundle>& ab, const std::string& packName);
};

}  // namespace ui
