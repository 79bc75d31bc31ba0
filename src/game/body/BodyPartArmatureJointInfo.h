#pragma once
// Joint-info assets: which bones of a part are pulled onto which bones of the
// part it hangs on, per animation clip, and the pairs of bone names that
// differ between two skeletons ("partBone-bodyBone,partBone-bodyBone").

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Asset.h"
#include "engine/SceneObject.h"  // Ref<Transform>
#include "game/body/MergePartName.h"

namespace engine {
class Transform;
}

namespace body {

struct BodyPartJointsChain {
  std::string nameAnm;                        // the clip this chain applies to, compared exactly
  std::vector<std::string> arrNameOfAnchors;  // kept with the data; nothing reads it
  std::vector<std::string> arrNameOfBuoys;
  void ReadSettings(engine::Settings& settings);
};

class BodyPartArmatureJointInfo final : public engine::Asset {
 public:
  MergePartType anchorTgtType = MergePartType::BODY;
  std::vector<BodyPartJointsChain> lstInfos;
  std::string _strRemappingArmatureJointPair;

  // The part's bone that stands for the body bone `name` (the first field of
  // the pair whose second field is `name`); `name` itself without a pair or an asset.
  static const std::string& FetchRemappingName(const BodyPartArmatureJointInfo* info, const std::string& name);
  static const std::string& FetchFixedPairInfo(const BodyPartArmatureJointInfo* info);
  // The first chain for the clip; null when none.
  static const BodyPartJointsChain* FetchChain(std::string_view anmName, const BodyPartArmatureJointInfo* info);
  // The pair string split into (first, second) items, items with fewer than
  // two fields left out; built once, since the asset never changes at run time.
  const std::vector<std::pair<std::string, std::string>>& FixedPairs() const;

  void ReadSettings(engine::Settings& settings) override;

 private:
  void BuildRemapping() const;

  mutable bool _remapBuilt = false;
  mutable std::unordered_map<std::string, std::string> _dictRemapping;
  mutable bool _pairsBuilt = false;
  mutable std::vector<std::pair<std::string, std::string>> _pairs;
};

// One cached pair: the bone that is moved and the bone it is moved onto.
struct PartArmatureJoint {
  std::string name;
  engine::Ref<engine::Transform> buoy;
  engine::Ref<engine::Transform> anchor;
};

}  // namespace body
