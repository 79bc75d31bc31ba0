/*
 * Moves bones of a part (buoys) onto bones of other parts (anchors), and keeps the usual frame
 * cheap. While the key of the recorded plan still matches, SyncJoints only copies transforms for
 * the stored pairs. Otherwise SyncAnchorInfo walks the assets, SyncSingleAnchor, overridden by
 * class, picks names and cache keys, and SyncPair finds, applies and records each pair. Found
 * pairs belong to a generation, so raising the counter retires them and the plan together. The
 * animated classes put the clip name into the cache key and must refresh that name before any pair
 * is fetched.
 */
#include "game/body/PartJointsSyncer.h"

#include <algorithm>
#include <cstddef>

#include "engine/AnimationClip.h"
#include "engine/AnimatorController.h"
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
  // Room for the plan and its key while the part is built, so a part built
  // ahead and first shown mid-race syncs without allocating.
  const size_t keySize = 1 + static_cast<size_t>(MergePartType::MAX) + anchors.size() + 4;
  // With two assets the room is 1 generation + 7 anchor parts + 2 assets + 4 for PlanInputs = 14.
  // The assets must be read before this, as their count goes into it.
  _planKey.reserve(keySize);
  _keyScratch.reserve(keySize);
  _plan.reserve(32);
}

void PartJointsSyncer::OnCreate() { PrepareCache(); }

// Makes a cache entry marked as not found, so the first successful search fills it in place
// instead of inserting. An existing key keeps its entry, so a bone listed in two chains is
// prepared once.
void PartJointsSyncer::PrepareEntry(const std::string& cacheKey, const std::string& nameBuoy) {
  auto [it, fresh] = _dictPairCached.try_emplace(cacheKey);
  if (!fresh) return;
  it->second.generation = kNotFound;
  it->second.pair.name = nameBuoy;  // the name a found pair gets, so finding it writes no new text
}

// The keys must be the ones SyncSingleAnchor later passes to SyncPair. A key left out still works,
// but FetchJointInfo then inserts it during a sync.
void PartJointsSyncer::PrepareCache() {
  for (auto& info : anchors)
    if (info)
      for (auto& chain : info->lstInfos)
        for (auto& name : chain.arrNameOfBuoys) PrepareEntry(name, name);
}

// PlanHolds compares by position, so the order here and there must change together. With two
// assets, index 0 is the generation, 1 to 7 the anchor parts by type, 8 and 9 the assets, and
// PlanInputs appends from 10 on.
void PartJointsSyncer::FillPlanKey(const MergePartCombiner::AnchorParts& anchorParts, std::vector<const void*>& key) {
  key.clear();
  // The counter is stored as a pointer value only to fit the list; it is never dereferenced.
  key.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(_cacheGeneration)));
  for (MergePartBase* part : anchorParts) key.push_back(part);
  for (auto& info : anchors) key.push_back(info.get());
}

// A derived class appends whatever else its plan depends on; returning false means no plan may be
// used or kept.
bool PartJointsSyncer::PlanInputs(std::vector<const void*>&) { return true; }

bool PartJointsSyncer::PlanHolds(const MergePartCombiner::AnchorParts& anchorParts) {
  // The key of FillPlanKey and PlanInputs, compared as it is read instead of
  // built anew: this runs for every part of every body each frame.
  const size_t fixed = 1 + anchorParts.size() + anchors.size();
  if (!_planValid || _planKey.size() < fixed) return false;
  const void* const* key = _planKey.data();
  if (key[0] != reinterpret_cast<const void*>(static_cast<uintptr_t>(_cacheGeneration))) return false;
  for (size_t t = 0; t < anchorParts.size(); ++t)
    if (key[1 + t] != anchorParts[t]) return false;
  for (size_t a = 0; a < anchors.size(); ++a)
    if (key[1 + anchorParts.size() + a] != anchors[a].get()) return false;
  _keyScratch.clear();
  // The count differs when an animator has come or gone: AnmPartJointsSyncer adds one entry
  // without an animator and two with one.
  if (!PlanInputs(_keyScratch) || _keyScratch.size() != _planKey.size() - fixed) return false;
  // A pointer or two: compared in place, not through a call to memcmp.
  for (size_t k = 0; k < _keyScratch.size(); ++k)
    if (_keyScratch[k] != key[fixed + k]) return false;
  return true;
}

void PartJointsSyncer::SyncJoints(MergePartCombiner& holder) { SyncJoints(holder, holder.FetchAnchorParts()); }

void PartJointsSyncer::SyncJoints(MergePartCombiner& holder, const MergePartCombiner::AnchorParts& anchorParts) {
  if (PlanHolds(anchorParts)) {
    for (const PartArmatureJoint* pair : _plan) {
      engine::Transform* buoy = pair->buoy.Get();
      engine::Transform* anchor = pair->anchor.Get();
      // A reference that yields null is passed over, and the rest of the plan still runs.
      if (buoy && anchor) VelTransformExtend::SyncGlobal(*buoy, *anchor);
    }
    return;
  }
  ++_fullSyncs;
  _plan.clear();
  // SyncPair adds to the plan only while this is set, so the plan holds the pairs of exactly one
  // full sync, in their order.
  _recording = true;
  _planComplete = true;
  SyncAnchorInfo(holder);
  _recording = false;
  // A pair not found yet is searched for again next frame, so such a sync is not kept.
  _planValid = _planComplete;
  // An empty plan is valid too: a clip without a chain costs no further search until the key
  // changes.
  if (_planValid) {
    // The key as it stands after the sync (which may have emptied the cache;
    // it changes no part, so the anchor parts are the same).
    FillPlanKey(anchorParts, _planKey);
    _planValid = PlanInputs(_planKey);
  }
}

void PartJointsSyncer::SyncAnchorInfo(MergePartCombiner& holder) {
  for (auto& info : anchors)
    if (info) SyncSingleAnchor(holder, *info);
}

void PartJointsSyncer::SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& info) {
  MergePartBase* anchorPart = holder.FetchAnchorPart(info.anchorTgtType);
  // Chains of every clip are applied here, whatever their nameAnm; the animated classes pick one
  // by clip.
  for (auto& chain : info.lstInfos)
    for (auto& name : chain.arrNameOfBuoys) SyncPair(name, name, anchorPart, kEmpty);
}

void PartJointsSyncer::SyncPair(const std::string& nameBuoy, const std::string& cacheKey, MergePartBase* anchorPart,
                                const std::string& nameAnchor) {
  const PartArmatureJoint* pair = FetchJointInfo(nameBuoy, cacheKey, anchorPart, nameAnchor);
  if (_recording) {
    if (pair)
      _plan.push_back(pair);
    else
      _planComplete = false;
  }
  if (!pair) return;
  engine::Transform* buoy = pair->buoy.Get();
  engine::Transform* anchor = pair->anchor.Get();
  if (buoy && anchor) VelTransformExtend::SyncGlobal(*buoy, *anchor);
}

// A current entry is returned without looking at anchorPart or nameAnchor, so after a change of
// anchor the old pair stays in use until InvalidateCache is called. A stale or prepared entry is
// searched for again and filled in place, which keeps the addresses held by the plan good. A
// failed search leaves the generation as it was, so the next call tries again.
const PartArmatureJoint* PartJointsSyncer::FetchJointInfo(const std::string& nameJoint, const std::string& cacheKey,
                                                          MergePartBase* anchorPart, const std::string& nameAnchor) {
  // Without an anchor name, the bone is taken to have the same name in both parts.
  const std::string& anchor = nameAnchor.empty() ? nameJoint : nameAnchor;
  if (auto it = _dictPairCached.find(cacheKey); it != _dictPairCached.end()) {
    CachedJoint& entry = it->second;
    if (entry.generation == _cacheGeneration) return &entry.pair;
    if (!GenJointInfo(nameJoint, anchor, anchorPart, entry.pair)) return nullptr;
    entry.generation = _cacheGeneration;
    return &entry.pair;
  }
  PartArmatureJoint pair;
  if (!GenJointInfo(nameJoint, anchor, anchorPart, pair)) return nullptr;
  // The map copies the key, which may sit in a shared buffer, and its entries do not move when
  // others are added, so the returned pointer can go into the plan.
  return &_dictPairCached.emplace(cacheKey, CachedJoint{std::move(pair), _cacheGeneration}).first->second.pair;
}

bool PartJointsSyncer::GenJointInfo(const std::string& nameJoint, const std::string& nameAnchor,
                                    MergePartBase* anchorPart, PartArmatureJoint& out) {
  if (!anchorPart) return false;
  // The buoy is searched for below this part, the anchor below the other one. The output is
  // written only once both are found, so a failure leaves no half-filled pair.
  engine::Transform* buoy = VelTransformExtend::WalkUntilFind(transform(), nameJoint);
  engine::Transform* anchor = VelTransformExtend::WalkUntilFind(anchorPart->transform(), nameAnchor);
  if (!buoy || !anchor) return false;
  out.name = nameJoint;
  out.buoy = buoy;
  out.anchor = anchor;
  return true;
}

// Entries stay in the map with their texts and only turn stale: pairs found at generation 3 no
// longer count at 4. Nothing is freed, so finding them again needs no new entries.
void PartJointsSyncer::InvalidateCache() {
  ++_cacheGeneration;
  _planValid = false;
}

// Looks only, without searching: a prepared or stale entry gives null just like an unknown key.
const PartArmatureJoint* PartJointsSyncer::CachedPair(const std::string& key) const {
  auto it = _dictPairCached.find(key);
  return it == _dictPairCached.end() || it->second.generation != _cacheGeneration ? nullptr : &it->second.pair;
}

size_t PartJointsSyncer::cachedPairCount() const {
  size_t n = 0;
  for (const auto& [key, entry] : _dictPairCached) n += entry.generation == _cacheGeneration;
  return n;
}

// --- animated -------------------------------------------------------------------

void AnmPartJointsSyncer::OnCreate() {
  _anmCurPart = sceneObject().GetComponent<engine::Animator>();
  _clipInfos.reserve(2);
  // GenAnmacheKey reuses this buffer for every key, so only a key over the reserved length makes
  // it grow.
  _keyBuffer.reserve(64);
  _curAnmClipName.reserve(32);
  // Comes last because the base calls PrepareCache, and the wings' version reads the animator
  // fetched above.
  PartJointsSyncer::OnCreate();
}

void AnmPartJointsSyncer::PrepareChains(std::vector<const std::string*>* buoys) {
  // Keys as GenAnmacheKey makes them: a chain is used while its clip plays.
  for (auto& info : anchors)
    if (info)
      for (auto& chain : info->lstInfos)
        for (auto& name : chain.arrNameOfBuoys) {
          PrepareEntry(chain.nameAnm + '_' + name, name);
          // These pointers go to names inside the assets, so they hold only while the chain lists
          // stay unchanged.
          if (buoys) buoys->push_back(&name);
        }
}

void AnmPartJointsSyncer::PrepareCache() { PrepareChains(nullptr); }

void BodyJointsSyncer::PrepareCache() {
  std::vector<const std::string*> buoys;
  PrepareChains(&buoys);
  // The body bones' kinds are looked up (and remembered) now too.
  for (const std::string* name : buoys) FetchJoint2Type(*name);
}

void WingsJointsSyncer::PrepareCache() {
  // The wings bone under every clip the part's animator can play.
  const engine::Animator* anm = _anmCurPart.Get();
  const auto controller = anm ? anm->controller() : nullptr;
  // Without a controller nothing is prepared, and the pair is inserted when first found.
  if (!controller) return;
  for (const auto& state : controller->states)
    if (state.clip) PrepareEntry(state.clip->name + '_' + kWingsBone, kWingsBone);
}

void Fixed2BodyJointsSyncer::PrepareCache() {
  // Going through FixedPairs also makes the asset split its pair text now rather than in the first
  // sync.
  for (auto& info : anchors)
    if (info)
      for (auto& [first, second] : info->FixedPairs()) PrepareEntry(first, first);
}

void AnmPartJointsSyncer::ValidateCurClipsName() {
  engine::Animator* anm = _anmCurPart.Get();
  if (!anm) {
    _curAnmClipName.clear();
    return;
  }
  anm->GetCurrentAnimatorClipInfo(0, _clipInfos);
  // Only the first clip of layer 0 counts. The name is copied only when the clip object changes,
  // and while no clip is reported the last name stands, so its chain stays in use.
  if (!_clipInfos.empty() && _clipInfos[0].clip && _clipInfos[0].clip != _curAnmClip) {
    _curAnmClip = _clipInfos[0].clip;
    _curAnmClipName = _curAnmClip->name;
  }
}

bool AnmPartJointsSyncer::PlanInputs(std::vector<const void*>& key) {
  engine::Animator* anm = _anmCurPart.Get();
  key.push_back(anm);
  // The clip's address stands for its name here, so a clip change ends the plan without comparing
  // text.
  if (anm) key.push_back(anm->currentClip());
  return true;
}

bool BodyJointsSyncer::PlanInputs(std::vector<const void*>& key) {
  // A part change empties the pair cache at the next full sync.
  return !_cacheDirty && AnmPartJointsSyncer::PlanInputs(key);
}

// For clip "run" and bone "Hand" the key is "run_Hand", so one bone can have a pair per clip. The
// result refers to the shared buffer and is overwritten by the next call, so use it before making
// another key.
const std::string& AnmPartJointsSyncer::GenAnmacheKey(const std::string& nameBuoy) {
  _keyBuffer.assign(_curAnmClipName);
  _keyBuffer += '_';
  _keyBuffer += nameBuoy;
  return _keyBuffer;
}

void AnmPartJointsSyncer::SyncAnchorInfo(MergePartCombiner& holder) {
  // Must run first: both the chain and the cache keys are chosen by this name.
  ValidateCurClipsName();
  PartJointsSyncer::SyncAnchorInfo(holder);
}

void AnmPartJointsSyncer::SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& info) {
  MergePartBase* anchorPart = holder.FetchAnchorPart(info.anchorTgtType);
  const BodyPartJointsChain* chain = BodyPartArmatureJointInfo::FetchChain(_curAnmClipName, &info);
  // Without a chain for the clip, this asset moves no bones.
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

// The lists are tried in the order arms, legs, head, so a name in two of them takes the earlier
// kind. Only a hit is remembered; an unlisted name gives MAX and is searched for again at each
// full sync.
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
  // Has to happen before any pair is fetched, or this sync would reuse bones of a replaced part.
  // Clearing the flag also lets PlanInputs accept the new plan at the end of SyncJoints.
  if (_cacheDirty) {
    InvalidateCache();
    _cacheDirty = false;
  }
  AnmPartJointsSyncer::SyncAnchorInfo(holder);  // the clip name, then the anchors
}

// Works the other way round from the parts: the body's bones are moved onto the arms, legs or
// head. The bone's kind picks the anchor part, and the asset's anchorTgtType is not used.
void BodyJointsSyncer::SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& info) {
  const BodyPartJointsChain* chain = BodyPartArmatureJointInfo::FetchChain(_curAnmClipName, &info);
  if (!chain) return;
  for (auto& name : chain->arrNameOfBuoys) {
    const MergePartType kind = FetchJoint2Type(name);
    if (kind == MergePartType::MAX) continue;
    MergePartBase* anchorPart = holder.FetchAnchorPart(kind);
    // Skipping before SyncPair leaves the plan complete. When the slot is filled later, the anchor
    // parts in the key differ and a full sync follows.
    if (!anchorPart) continue;
    // The part may name the bone differently: with the pair "Paw-Hand" in its first asset, the
    // body bone Hand is moved onto the part's Paw.
    SyncPair(name, GenAnmacheKey(name), anchorPart, anchorPart->ArmatureNameRemapping(name));
  }
}

// --- wings and fixed pairs -------------------------------------------------------------------

void WingsJointsSyncer::SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo&) {
  // The asset's content is not read, but the base loop calls this once per asset set, so at least
  // one is needed. The socket has another name than the bone and is therefore passed explicitly.
  SyncPair(kWingsBone, GenAnmacheKey(kWingsBone), holder.FetchAnchorPart(MergePartType::BODY), kWingsSocket);
}

// The anchor is the body whatever anchorTgtType says. The key is the part's bone alone, so of two
// pairs with the same first field, the one found first serves both.
void Fixed2BodyJointsSyncer::SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& info) {
  MergePartBase* anchorPart = holder.FetchAnchorPart(MergePartType::BODY);
  for (auto& [first, second] : info.FixedPairs()) SyncPair(first, first, anchorPart, second);
}

}  // namespace body
