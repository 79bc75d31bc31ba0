#include "game/body/PartJointsSyncer.h"

#include "engine/AnimationClip.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "game/body/MergePartBase.h"
#include "game/body/MergePartCombiner.h"
#include "game/body/VelTransformExtend.h"

namespace body {

namespace {
const std::string kEmpty;
const std::string kWingsBone = "Eagle_Wings";
const std::string kWingsSocket = "SocketSpine";
}  // namespace

// --- base ---------------------------------------------------------------------

void PartJointsSyncer::ReadSettings(engine::Settings& s) {
  s.Read("partType", type, MergePartTypeTexts());
  s.Read("anchors", anchors);
}

void PartJointsSyncer::SyncAnchorInfo(MergePartCombiner& holder) {
  for (auto& info : anchors)
    if (info) SyncSingleAnchor(holder, *info);
}

void PartJointsSyncer::SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& info) {
  MergePartBase* anchorPart = holder.FetchAnchorPart(info.anchorTgtType);
  for (auto& chain : info.lstInfos)
    for (auto& name : chain.arrNameOfBuoys) SyncPair(name, name, anchorPart, kEmpty);
}

void PartJointsSyncer::SyncPair(const std::string& nameBuoy, const std::string& cacheKey, MergePartBase* anchorPart,
                                const std::string& nameAnchor) {
  const PartArmatureJoint* pair = FetchJointInfo(nameBuoy, cacheKey, anchorPart, nameAnchor);
  if (!pair) return;
  engine::Transform* buoy = pair->buoy.Get();
  engine::Transform* anchor = pair->anchor.Get();
  if (buoy && anchor) VelTransformExtend::SyncGlobal(*buoy, *anchor);
}

const PartArmatureJoint* PartJointsSyncer::FetchJointInfo(const std::string& nameJoint, const std::string& cacheKey,
                                                          MergePartBase* anchorPart, const std::string& nameAnchor) {
  if (auto it = _dictPairCached.find(cacheKey); it != _dictPairCached.end()) return &it->second;
  PartArmatureJoint pair;
  if (!GenJointInfo(nameJoint, nameAnchor.empty() ? nameJoint : nameAnchor, anchorPart, pair)) return nullptr;
  return &_dictPairCached.emplace(cacheKey, std::move(pair)).first->second;
}

bool PartJointsSyncer::GenJointInfo(const std::string& nameJoint, const std::string& nameAnchor,
                                    MergePartBase* anchorPart, PartArmatureJoint& out) {
  if (!anchorPart) return false;
  engine::Transform* buoy = VelTransformExtend::WalkUntilFind(transform(), nameJoint);
  engine::Transform* anchor = VelTransformExtend::WalkUntilFind(anchorPart->transform(), nameAnchor);
  if (!buoy || !anchor) return false;
  out.name = nameJoint;
  out.buoy = buoy;
  out.anchor = anchor;
  return true;
}

void PartJointsSyncer::InvalidateCache() { _dictPairCached.clear(); }

const PartArmatureJoint* PartJointsSyncer::CachedPair(const std::string& key) const {
  auto it = _dictPairCached.find(key);
  return it == _dictPairCached.end() ? nullptr : &it->second;
}

// --- animated -------------------------------------------------------------------

void AnmPartJointsSyncer::OnCreate() { _anmCurPart = sceneObject().GetComponent<engine::Animator>(); }

void AnmPartJointsSyncer::ValidateCurClipsName() {
  engine::Animator* anm = _anmCurPart.Get();
  if (!anm) {
    _curAnmClipName.clear();
    return;
  }
  anm->GetCurrentAnimatorClipInfo(0, _clipInfos);
  if (!_clipInfos.empty() && _clipInfos[0].clip) _curAnmClipName = _clipInfos[0].clip->name;
}

const std::string& AnmPartJointsSyncer::GenAnmacheKey(const std::string& nameBuoy) {
  _keyBuffer.assign(_curAnmClipName);
  _keyBuffer += '_';
  _keyBuffer += nameBuoy;
  return _keyBuffer;
}

void AnmPartJointsSyncer::SyncAnchorInfo(MergePartCombiner& holder) {
  ValidateCurClipsName();
  PartJointsSyncer::SyncAnchorInfo(holder);
}

void AnmPartJointsSyncer::SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& info) {
  MergePartBase* anchorPart = holder.FetchAnchorPart(info.anchorTgtType);
  const BodyPartJointsChain* chain = BodyPartArmatureJointInfo::FetchChain(_curAnmClipName, &info);
  if (!chain) return;
  for (auto& name : chain->arrNameOfBuoys) SyncPair(name, GenAnmacheKey(name), anchorPart, kEmpty);
}

// --- body -------------------------------------------------------------------

void BodyJointsSyncer::ReadSettings(engine::Settings& s) {
  AnmPartJointsSyncer::ReadSettings(s);
  s.Read("arrJoint2Arms", arrJoint2Arms);
  s.Read("arrJoint2Legs", arrJoint2Legs);
  s.Read("arrJoint2Head", arrJoint2Head);
}

MergePartType BodyJointsSyncer::FetchJoint2Type(const std::string& name) {
  if (auto it = _dictCached.find(name); it != _dictCached.end()) return it->second;
  auto holds = [&](const std::vector<std::string>& list) {
    for (auto& n : list)
      if (n == name) return true;
    return false;
  };
  MergePartType kind = MergePartType::MAX;
  if (holds(arrJoint2Arms))
    kind = MergePartType::ARMS;
  else if (holds(arrJoint2Legs))
    kind = MergePartType::LEGS;
  else if (holds(arrJoint2Head))
    kind = MergePartType::HEAD;
  if (kind != MergePartType::MAX) _dictCached.emplace(name, kind);
  return kind;
}

void BodyJointsSyncer::SyncAnchorInfo(MergePartCombiner& holder) {
  if (_cacheDirty) {
    InvalidateCache();
    _cacheDirty = false;
  }
  AnmPartJointsSyncer::SyncAnchorInfo(holder);  // the clip name, then the anchors
}

void BodyJointsSyncer::SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& info) {
  const BodyPartJointsChain* chain = BodyPartArmatureJointInfo::FetchChain(_curAnmClipName, &info);
  if (!chain) return;
  for (auto& name : chain->arrNameOfBuoys) {
    const MergePartType kind = FetchJoint2Type(name);
    if (kind == MergePartType::MAX) continue;
    MergePartBase* anchorPart = holder.FetchAnchorPart(kind);
    if (!anchorPart) continue;
    SyncPair(name, GenAnmacheKey(name), anchorPart, anchorPart->ArmatureNameRemapping(name));
  }
}

// --- wings and fixed pairs -------------------------------------------------------------------

void WingsJointsSyncer::SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo&) {
  SyncPair(kWingsBone, GenAnmacheKey(kWingsBone), holder.FetchAnchorPart(MergePartType::BODY), kWingsSocket);
}

void Fixed2BodyJointsSyncer::SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& info) {
  MergePartBase* anchorPart = holder.FetchAnchorPart(MergePartType::BODY);
  for (auto& [first, second] : info.FixedPairs()) SyncPair(first, first, anchorPart, second);
}

}  // namespace body
