#pragma once
// An ordered pool of units loaded and shown as one: it loads one unit at a
// time, falls back to the next unit when one fails (passing over units in
// their request cool-down) and shows the first unit that has an ad ready.
// BannerGroup rebuilds a failed banner's raw network object before falling
// back, so the banner slot stays usable. Main thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/ADExternalHandleDef.h"
#include "game/ads/AdCfg.h"

namespace Ad {

class ADUnitBase;
class INativeUnit;

class ADGroup {
 public:
  using Table = std::map<std::string, std::shared_ptr<ADGroup>>;

  ADGroup() = default;
  virtual ~ADGroup();
  ADGroup(const ADGroup&) = delete;
  ADGroup& operator=(const ADGroup&) = delete;

  // --- registry ---
  static void BuildGroups(const std::vector<AdGroupRawData>& records);
  static ADGroup* FetchGroup(const std::string& code);
  static void ClearGroups();
  static const Table& groups();

  void Init(const AdGroupRawData& record);
  const AdGroupRawData& info() const { return _info; }
  const std::string& code() const { return _info.code; }
  const std::vector<std::shared_ptr<ADUnitBase>>& units() const { return _lstUnits; }

  // --- loading; the result word is "exist", "cd" or "add" ---
  void Load(std::string& result) { LoadSingleUnit(result); }
  void LoadSingleUnit(std::string& result);
  void LoadAllUnits();

  // --- showing ---
  bool isAvaiable() const;
  void Show(const std::string& sceneName);
  INativeUnit* FetchAvaiableNativeUnit() const;
  ADUnitBase* FirstAvaiableUnit() const;

  // --- unit reports ---
  virtual void OnUnitFail(ADUnitBase* unit);
  void OnUnitLoadFail(ADUnitBase* unit);
  void OnUnitClose(ADUnitBase* unit);

  // Drops the close callback and releases the units.
  void Destroy();

  // --- inspection ---
  AD_UNIT_STATE DevFetchState() const;
  ADUnitBase* DevFetchUnit(const std::string& code) const;

  // One-shot: told when a unit shown by this group closes, with the reward flag.
  ADExternalHandleDef::calleeBool2Void calleeClose;
  // Told with the group code when every unit has failed.
  ADExternalHandleDef::calleeStr2Void calleeFailed;

 protected:
  void InitUnits();
  void ReleaseUnits();
  void InvokeUnitLoad(ADUnitBase* unit);
  // True when a unit makes loading pointless: it is ready, loading within the
  // time-out or on screen. Subscribes to that unit.
  bool CheckGroup4Load();
  void CheckGroupFailed();

 private:
  AdGroupRawData _info;
  std::vector<std::shared_ptr<ADUnitBase>> _lstUnits;
};

class BannerGroup final : public ADGroup {
 public:
  void OnUnitFail(ADUnitBase* unit) override;
};

}  // namespace Ad
