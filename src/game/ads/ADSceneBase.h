#pragma once
// A named show point of the game. It picks among its candidate groups: when
// loading, a daily-limited group under its daily count is loaded alone and
// otherwise every listed group is asked for one unit; when showing, the
// first group with an ad ready and out of its shared cool-down wins.
// Main thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/ADExternalHandleDef.h"
#include "game/ads/AdCfg.h"

namespace Ad {

class ADGroup;

class ADSceneBase {
 public:
  using Table = std::map<std::string, std::shared_ptr<ADSceneBase>>;

  ADSceneBase() = default;
  virtual ~ADSceneBase() = default;
  ADSceneBase(const ADSceneBase&) = delete;
  ADSceneBase& operator=(const ADSceneBase&) = delete;

  // --- registry ---
  static void BuildScenes(const std::vector<AdSceneInfo>& records);
  static ADSceneBase* FetchScene(const std::string& name);
  static void ClearAllScenes();
  static std::shared_ptr<ADSceneBase> GenScene(const AdSceneInfo& record);
  static const Table& scenes();

  void Init(const AdSceneInfo& record);
  // Drops the record and both callbacks.
  void Destroy();
  bool hasInfo() const { return _hasInfo; }
  const AdSceneInfo& info() const { return _info; }
  const std::string& name() const { return _info.code; }

  // --- loading; the result word is "no_group", "exist", "cd" or "add" ---
  void Load();
  void LoadGroup(std::string& result);

  // --- showing ---
  bool isAvaiable() const { return FetchSuitGroup() != nullptr; }
  void Show();
  void ShowNative(const ADExternalHandleDef::calleeFetchNative2Show& calleeShowNative);
  ADGroup* FetchSuitGroup() const;
  void OnGroupClose(bool canVideoReward);

  // One-shot callbacks of the next close.
  ADExternalHandleDef::calleeVoid2Void calleeClose;
  ADExternalHandleDef::calleeBool2Void calleeVideoClose;

 protected:
  virtual void OnShow(const std::string& groupName);

 private:
  AdSceneInfo _info;
  bool _hasInfo = false;
};

}  // namespace Ad
