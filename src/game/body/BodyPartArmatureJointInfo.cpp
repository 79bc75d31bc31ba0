/*
 * Answers joint-name questions from an asset's settings: which name replaces another, which pairs
 * are fixed, and which chain belongs to an animation. One text of comma-separated "first-second"
 * items feeds both a lookup map and an ordered pair list. ReadSettings resets and builds both, and
 * the built flags turn later calls into plain reads. The static fetchers accept a null info and
 * fall back to the given name, an empty string or null.
 */
#include "game/body/BodyPartArmatureJointInfo.h"

#include "engine/Settings.h"

namespace body {

namespace {
// The pieces are views into `s`, so its text must outlive them. Empty pieces are kept: "a,,b"
// gives three, and an empty text gives one empty piece.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    const size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}
}  // namespace

void BodyPartJointsChain::ReadSettings(engine::Settings& s) {
  s.Read("nameAnm", nameAnm);
  s.Read("arrNameOfAnchors", arrNameOfAnchors);
  s.Read("arrNameOfBuoys", arrNameOfBuoys);
}

void BodyPartArmatureJointInfo::ReadSettings(engine::Settings& s) {
  s.Read("anchorTgtType", anchorTgtType, MergePartTypeTexts());
  s.ReadRecords("lstInfos", lstInfos);
  s.Read("_strRemappingArmatureJointPair", _strRemappingArmatureJointPair);
  // Both lookups are built with the asset, not when a part first uses them mid-race.
  _remapBuilt = _pairsBuilt = false;
  // Cleared along with the flags, or a second read would mix old entries with the new ones.
  _dictRemapping.clear();
  _pairs.clear();
  BuildRemapping();
  (void)FixedPairs();
}

void BodyPartArmatureJointInfo::BuildRemapping() const {
  if (_remapBuilt) return;
  _remapBuilt = true;
  for (auto item : Split(_strRemappingArmatureJointPair, ',')) {
    auto fields = Split(item, '-');
    if (fields.size() < 2) continue;
    // The key is the second field: "A-B" makes a lookup of "B" return "A". If a second field
    // repeats, the later item wins.
    _dictRemapping[std::string(fields[1])] = std::string(fields[0]);
  }
}

const std::string& BodyPartArmatureJointInfo::FetchRemappingName(const BodyPartArmatureJointInfo* info,
                                                                 const std::string& name) {
  // The result can be a reference to `name` itself, here or when the lookup finds nothing, so the
  // caller's string must outlive its use.
  if (!info || info->_strRemappingArmatureJointPair.empty()) return name;
  info->BuildRemapping();
  auto it = info->_dictRemapping.find(name);
  return it == info->_dictRemapping.end() ? name : it->second;
}

const std::string& BodyPartArmatureJointInfo::FetchFixedPairInfo(const BodyPartArmatureJointInfo* info) {
  static const std::string empty;
  return info ? info->_strRemappingArmatureJointPair : empty;
}

const BodyPartJointsChain* BodyPartArmatureJointInfo::FetchChain(std::string_view anmName,
                                                                 const BodyPartArmatureJointInfo* info) {
  if (!info) return nullptr;
  // The first chain with a matching name wins. The pointer goes into lstInfos, so it must not be
  // kept across another ReadSettings.
  for (auto& c : info->lstInfos)
    if (c.nameAnm == anmName) return &c;
  return nullptr;
}

const std::vector<std::pair<std::string, std::string>>& BodyPartArmatureJointInfo::FixedPairs() const {
  if (!_pairsBuilt) {
    _pairsBuilt = true;
    if (!_strRemappingArmatureJointPair.empty())
      for (auto item : Split(_strRemappingArmatureJointPair, ',')) {
        auto fields = Split(item, '-');
        if (fields.size() < 2) continue;
        // Pairs keep the written field order, item order and duplicates, unlike the map.
        _pairs.emplace_back(std::string(fields[0]), std::string(fields[1]));
      }
  }
  return _pairs;
}

}  // namespace body
