#include "game/ads/ADCenter.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "game/ads/ADGroup.h"
#include "game/ads/ADSceneBase.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/AdInterfaces.h"
#include "game/ads/AdReqCenter.h"

namespace Ad {

namespace {
// The path of the first repeated code, or "".
template <class T>
std::string FirstRepeat(const std::vector<T>& items, const char* tier) {
  std::set<std::string> seen;
  for (size_t i = 0; i < items.size(); ++i)
    if (!seen.insert(items[i].code).second) return fmt::format("{}[{}].code", tier, i);
  return "";
}
}  // namespace

bool ADCenter::DeployAd(const AdCfg& cfg, const std::string& docName) {
  // Checked before anything is torn down, so a bad document never leaves a
  // half-built mix of old and new tiers.
  for (std::string at :
       {FirstRepeat(cfg.units, "units"), FirstRepeat(cfg.groups, "groups"), FirstRepeat(cfg.scenes, "scenes")})
    VAVU_CHECK(at.empty(), fmt::format("@ADCenter can't deploy \"{}\": field \"{}\" repeats a code", docName, at),
               false);
  _dictUnitInfo->clear();
  for (const AdUnitRawData& u : cfg.units) _dictUnitInfo->emplace(u.code, u);
  ADUnitBase::BuildUnits(cfg.units);
  ADGroup::BuildGroups(cfg.groups);
  ADSceneBase::ClearAllScenes();
  ADSceneBase::BuildScenes(cfg.scenes);
  return true;
}

void ADCenter::Subscribe(const std::string& groupName, const std::string& unitName) {
  std::vector<std::string>& groups = (*_dictUnitSubscribe)[unitName];
  if (std::find(groups.begin(), groups.end(), groupName) == groups.end()) groups.push_back(groupName);
}

void ADCenter::UnSubscribe(const std::string& groupName, const std::string& unitName) {
  auto it = _dictUnitSubscribe->find(unitName);
  if (it == _dictUnitSubscribe->end()) return;
  auto& groups = it->second;
  groups.erase(std::remove(groups.begin(), groups.end(), groupName), groups.end());
}

bool ADCenter::HasSubscribe(const std::string& groupName, const std::string& unitName) {
  auto it = _dictUnitSubscribe->find(unitName);
  return it != _dictUnitSubscribe->end() &&
         std::find(it->second.begin(), it->second.end(), groupName) != it->second.end();
}

const AdUnitRawData* ADCenter::FetchUnitInfo(const std::string& code) {
  auto it = _dictUnitInfo->find(code);
  return it == _dictUnitInfo->end() ? nullptr : &it->second;
}

int ADCenter::SortReq(const std::string& key1, const std::string& key2) {
  const AdUnitRawData* a = FetchUnitInfo(key1);
  const AdUnitRawData* b = FetchUnitInfo(key2);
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
