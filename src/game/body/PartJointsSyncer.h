#pragma once
// Joint syncers: after every frame's animation, a part's syncer pulls some of
// its bones (buoys) onto bones of the part it hangs on (anchors), so separate
// skeletons read as one body. Found pairs are cached by bone name, or by clip
// and bone name for the animated kinds, because finding a bone walks the
// whole hierarchy. Kinds:
//   PartJointsSyncer        every buoy of every chain, anchor part by the asset's type
//   AnmPartJointsSyncer     the chain of the playing clip only
//   BodyJointsSyncer        the body's: each buoy follows the arms, legs or head part
//   WingsJointsSyncer       the bone "Eagle_Wings" onto the body's "SocketSpine"
//   Fixed2BodyJointsSyncer  the asset's name pairs onto the body part

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "game/body/BodyPartArmatureJointInfo.h"
#include "game/body/MergePartCombiner.h"
#include "game/body/MergePartName.h"

namespace body {

class MergePartBase;

class PartJointsSyncer : public engine::Behaviour {
 public:
  PartJointsSyncer() { _receivesFrameHooks = false; }

  // The part's kind. Its setting is "partType", since "type" names the component in a template.
  MergePartType type = MergePartType::BODY;
  std::vector<std::shared_ptr<BodyPartArmatureJointInfo>> anchors;

  // Once per part per frame, from the combiner's late bone sync: the pairs
  // of the last full sync again while nothing they were found from has
  // changed (the playing clip, the anchor parts, the anchors, the pair
  // cache), else a full SyncAnchorInfo that finds them anew.
  void SyncJoints(MergePartCombiner& holder);
  // The same with the holder's anchor parts fetched already (MergePartCombiner::FetchAnchorParts).
  void SyncJoints(MergePartCombiner& holder, const MergePartCombiner::AnchorParts& anchorParts);
  virtual void SyncAnchorInfo(MergePartCombiner& holder);
  virtual void SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& anchorInfo);
  void SyncPair(const std::string& nameBuoy, const std::string& cacheKey, MergePartBase* anchorPart,
                const std::string& nameAnchor);
  // The cached pair, or a new one found by name (cached when both bones exist).
  const PartArmatureJoint* FetchJointInfo(const std::string& nameJoint, const std::string& cacheKey,
                                          MergePartBase* anchorPart, const std::string& nameAnchor);
  bool GenJointInfo(const std::string& nameJoint, const std::string& nameAnchor, MergePartBase* anchorPart,
                    PartArmatureJoint& out);
  void InvalidateCache();
  // How many syncs ran the full search (for tools and tests).
  long fullSyncs() const { return _fullSyncs; }

  // For tools and tests: the cached pair under a key (null when none) and the cache size.
  const PartArmatureJoint* CachedPair(const std::string& cacheKey) const;
  size_t cachedPairCount() const;

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  // Makes a cache entry, not found yet, for every pair this kind may look up,
  // so finding a pair mid-race (a part first shown there) allocates nothing.
  virtual void PrepareCache();
  void PrepareEntry(const std::string& cacheKey, const std::string& nameBuoy);

  // What the pairs of a full sync depend on beyond the anchor parts and the
  // anchors: the animated kinds add the playing clip. A kind that must run
  // the full sync this frame answers false.
  virtual bool PlanInputs(std::vector<const void*>& key);

  // A pair with the cache generation it was found in: emptying the cache only
  // moves the generation on, so finding the pairs again reuses the entries
  // (a part change mid-race allocates nothing).
  struct CachedJoint {
    PartArmatureJoint pair;
    uint64_t generation = 0;
  };
  // The generation of a prepared entry whose pair was never found.
  static constexpr uint64_t kNotFound = ~uint64_t{0};
  std::unordered_map<std::string, CachedJoint> _dictPairCached;

 private:
  void FillPlanKey(const MergePartCombiner::AnchorParts& anchorParts, std::vector<const void*>& key);
  // Whether the pairs of the last full sync still hold (its key unchanged).
  bool PlanHolds(const MergePartCombiner::AnchorParts& anchorParts);

  // The pairs of the last full sync in their order, valid for _planKey.
  std::vector<const PartArmatureJoint*> _plan;
  std::vector<const void*> _planKey;
  std::vector<const void*> _keyScratch;
  uint64_t _cacheGeneration = 0;
  bool _planValid = false;
  bool _recording = false;
  bool _planComplete = false;
  long _fullSyncs = 0;
};

class AnmPartJointsSyncer : public PartJointsSyncer {
 public:
  void SyncAnchorInfo(MergePartCombiner& holder) override;
  void SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& anchorInfo) override;
  // The name of the first clip of layer 0's current state; unchanged while there is none.
  void ValidateCurClipsName();
  // "<clip>_<bone>"; the text lives in a buffer of this syncer until the next call.
  const std::string& GenAnmacheKey(const std::string& nameBuoy);
  const std::string& curAnmClipName() const { return _curAnmClipName; }

 protected:
  void OnCreate() override;
  void PrepareCache() override;
  void PrepareChains(std::vector<const std::string*>* buoys);

  bool PlanInputs(std::vector<const void*>& key) override;

  engine::Ref<engine::Animator> _anmCurPart;
  const engine::AnimationClip* _curAnmClip = nullptr;  // whose name _curAnmClipName holds
  std::string _curAnmClipName;
  std::string _keyBuffer;
  std::vector<engine::AnimatorClipInfo> _clipInfos;
};

class BodyJointsSyncer final : public AnmPartJointsSyncer {
 public:
  std::vector<std::string> arrJoint2Arms;
  std::vector<std::string> arrJoint2Legs;
  std::vector<std::string> arrJoint2Head;

  // After a part change: the next sync starts from an empty pair cache.
  void CacheDirty() { _cacheDirty = true; }
  bool cacheDirty() const { return _cacheDirty; }
  // ARMS, LEGS or HEAD by the first list that holds the name; MAX for none.
  MergePartType FetchJoint2Type(const std::string& name);

  void SyncAnchorInfo(MergePartCombiner& holder) override;
  void SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& anchorInfo) override;
  void ReadSettings(engine::Settings& settings) override;

 protected:
  void PrepareCache() override;
  bool PlanInputs(std::vector<const void*>& key) override;

 private:
  bool _cacheDirty = false;
  std::unordered_map<std::string, MergePartType> _dictCached;
};

class WingsJointsSyncer final : public AnmPartJointsSyncer {
 public:
  void SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& anchorInfo) override;

 protected:
  void PrepareCache() override;
};

class Fixed2BodyJointsSyncer final : public PartJointsSyncer {
 public:
  void SyncSingleAnchor(MergePartCombiner& holder, const BodyPartArmatureJointInfo& anchorInfo) override;

 protected:
  void PrepareCache() override;
};

}  // namespace body
