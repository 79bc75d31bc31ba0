#pragma once
// The facade the game talks to: deploy a configuration, and load, test or
// show a scene by name. Names without a scene are ignored (no callback, no
// error). Main thread.

#include <memory>
#include <string>

#include "game/ads/ADExternalHandleDef.h"
#include "game/ads/AdCfg.h"

namespace Ad {

class ADTrader {
 public:
  // Created on first use, one per session.
  static ADTrader* inst();

  void InitAd() { hasInit = true; }
  // Reads, normalises and deploys a document; false when it was refused
  // (the last deployment then stays).
  bool Deploy(const std::string& cfgJson, const std::string& docName = "cfg/AdCfg");
  // The same work in four pipeline steps; needs calleePipleInvoke.
  void DeployAsync(const std::string& cfgJson, const ADExternalHandleDef::calleeVoid2Void& calleeClose);
  void InitMobs() {}

  // --- scenes ---
  void Load(const std::string& sceneName);
  bool IsAvaiable(const std::string& sceneName) const;
  void Show(const std::string& sceneName);
  void Show(const std::string& sceneName, const ADExternalHandleDef::calleeVoid2Void& calleeClose);
  void Show(const std::string& sceneName, const ADExternalHandleDef::calleeBool2Void& calleeVideoClose);
  void ShowNative(const std::string& sceneName, const ADExternalHandleDef::calleeFetchNative2Show& calleeShowNative);

  // --- banners: every unit on screen, whatever the scene name ---
  void ShowBanner(const std::string& sceneName);
  void HideBanner(const std::string& sceneName);

  bool hasInit = false;
  const AdCfg& cfgAd() const { return _cfgAd; }
  const std::string& lastCfgText() const { return _strCacheTest; }

 private:
  AdCfg _cfgAd;
  std::string _strCacheTest;
};

}  // namespace Ad
