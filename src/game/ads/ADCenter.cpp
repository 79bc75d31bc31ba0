#include "game/ads/ADCenter.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/ads/ADGroup.h"
#include "game/ads/ADSceneBase.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/AdInterfaces.h"
#include "game/ads/AdReqCenter.h"

namespace Ad {

namespace {
// The unit records of the deployed document by code, and the groups subscribed to each unit.
struct ADCenterState {
  std::map<std::string, AdUnitRawData> unitInfo;
  std::map<std::string, std::vector<std::string>> unitSubscribe;
};
ADCenterState& S() { return engine::Context::Current().Get<ADCenterState>(); }

// The path of the first repeated code, or "".
template <class T>
std::string FirstRepeat(const std::vector<T>& items, const char* tier) {
  std::set<std::string> seen;
  // insert reports false for a code already in the set, so i is the later copy: codes a, b, a in
  // units give "units[2].code".
  for (size_t i = 0; i < items.size(); ++i)
    if (!seen.insert(items[i].code).second) return fmt::format("{}[{}].code", tier, i);
  return "";
}
}  // namespace

bool ADCenter::DeployAd(const AdCfg& cfg, const std::string& docName) {
  ADCenterState& s = S();
  // Checked before anything is torn down, so a bad document never leaves a
  // half-built mix of old and new tiers.
  for (std::string at :
       {FirstRepeat(cfg.units, "units"), FirstRepeat(cfg.groups, "groups"), FirstRepeat(cfg.scenes, "scenes")})
    VAVU_CHECK(at.empty(), fmt::format("@ADCenter can't deploy \"{}\": field \"{}\" repeats a code", docName, at),
               false);
  s.unitInfo.clear();
  for (const AdUnitRawData& u : cfg.units) s.unitInfo.emplace(u.code, u);
  ADUnitBase::BuildUnits(cfg.units);
  ADGroup::BuildGroups(cfg.groups);
  ADSceneBase::ClearAllScenes();
  ADSceneBase::BuildScenes(cfg.scenes);
  return true;
}

void ADCenter::Subscribe(const std::string& groupName, const std::string& unitName) {
  std::vector<std::string>& groups = S().unitSubscribe[unitName];
  if (std::find(groups.begin(), groups.end(), groupName) == groups.end()) groups.push_back(groupName);
}

void ADCenter::UnSubscribe(const std::string& groupName, const std::string& unitName) {
  ADCenterState& s = S();
  auto it = s.unitSubscribe.find(unitName);
  if (it == s.unitSubscribe.end()) return;
  auto& groups = it->second;
  groups.erase(std::remove(groups.begin(), groups.end(), groupName), groups.end());
}

bool ADCenter::HasSubscribe(const std::string& groupName, const std::string& unitName) {
  ADCenterState& s = S();
  auto it = s.unitSubscribe.find(unitName);
  return it != s.unitSubscribe.end() && std::find(it->second.begin(), it->second.end(), groupName) != it->second.end();
}

const AdUnitRawData* ADCenter::FetchUnitInfo(const std::string& code) {
  ADCenterState& s = S();
  auto it = s.unitInfo.find(code);
  return it == s.unitInfo.end() ? nullptr : &it->second;
}

int ADCenter::SortReq(const std::string& key1, const std::string& key2) {
  const AdUnitRawData* a = FetchUnitInfo(key1);
  const AdUnitRawData* b = FetchUnitInfo(key2);
  // An unknown code weighs 0; weights 5 and 3 give -1, while 3 and 5, or a tie, give 1.
  int wa = a ? a->weight : 0;
  int wb = b ? b->weight : 0;
  return wa > wb ? -1 : 1;
}

void ADCenter::RemoveAllBanner() {
  for (auto& [code, unit] : ADUnitBase::units())
    if (auto* banner = dynamic_cast<IBanner*>(unit.get())) banner->CloseOnShow();
  AdReqCenter::inst()->RemovePendingBanner();
}

}  // namespace Ad
