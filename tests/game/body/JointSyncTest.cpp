// Bone pairs between parts: which bones follow which, caching per clip, the
// rebuild after a replacement, and the transform utilities.

#include <glm/gtc/quaternion.hpp>

#include "BodyRig.h"
#include "engine/Animator.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "game/body/BodyPartArmatureJointInfo.h"
#include "game/body/DynamicPartCombiner.h"
#include "game/body/MergePartBase.h"
#include "game/body/PartJointsSyncer.h"
#include "game/body/VelTransformExtend.h"

using namespace body;
using engine::SceneObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Each test starts with Body, Arms and Head combined under one root and the state set to RUN.
// Tests step the engine and then compare world positions of bones that belong to different parts.
class JointSyncTest : public body_testing::BodyRigTest {
 protected:
  void SetUp() override {
    BodyRigTest::SetUp();
    root = MakeCombinerRoot("DynamicPartCombiner");
    combiner = root->GetComponent<DynamicPartCombiner>();
    for (const char* p : {"Parts/Body", "Parts/Arms", "Parts/Head"}) combiner->AddPart(std::string(p));
    combiner->typeAnm = BodyAnmType::RUN;
    // Away from the origin, world and root-relative positions differ by (3, 0, 7), so confusing
    // the two would fail the comparisons.
    root->transform().SetPosition({3, 0, 7});
  }
  // Both names must exist, since the results are dereferenced unchecked. Hidden parts are still
  // found under the root.
  Transform& Bone(const char* part, const char* bone) {
    return *VelTransformExtend::WalkUntilFind(*root->transform().Find(part), bone);
  }
  BodyJointsSyncer& BodySyncer() { return *dynamic_cast<BodyJointsSyncer*>(combiner->body->jointSyncer()); }
  // Compares world positions only; rotation and scale are not checked.
  static void ExpectAt(const Transform& a, const Transform& b) {
    EXPECT_LT(glm::distance(a.position(), b.position()), 1e-4f)
        << a.sceneObject().name << " vs " << b.sceneObject().name;
  }

  SceneObject* root = nullptr;
  DynamicPartCombiner* combiner = nullptr;
};

TEST_F(JointSyncTest, BodyBonesFollowTheLimbsThroughTheRemappingAndArePairedPerClip) {
  // The controller starts in Idle, so it needs a step to reach Run before any pair is stored under
  // a "Run_" key.
  Step(5);
  // SocketArm follows the arms' ArmRoot (pair "ArmRoot-SocketArm"), cached under clip and bone.
  ExpectAt(Bone("Body", "SocketArm"), Bone("Arms", "ArmRoot"));
  // The buoy is the bone that gets moved and the anchor is the bone it follows. The key holds the
  // buoy's name, not the anchor's.
  const PartArmatureJoint* pair = BodySyncer().CachedPair("Run_SocketArm");
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->buoy.Get(), &Bone("Body", "SocketArm"));
  EXPECT_EQ(pair->anchor.Get(), &Bone("Arms", "ArmRoot"));
  ExpectAt(Bone("Body", "SocketHead"), Bone("Head", "Neck"));
  // Listed for both arms and head: the arms win.
  ExpectAt(Bone("Body", "SocketBoth"), Bone("Arms", "Grip"));
  // The arms' own syncer pulls their shoulder onto the body's (same name on both).
  ExpectAt(Bone("Arms", "Shoulder"), Bone("Body", "Shoulder"));
  // The arms' remapping has no item for Shoulder, so the name stands for itself on the body too.
  // The pair is kept in the arms' own cache.
  EXPECT_TRUE(dynamic_cast<AnmPartJointsSyncer*>(combiner->arms->jointSyncer())->CachedPair("Run_Shoulder"));

  // The animated hips move every frame and the arms' shoulder keeps up.
  Step(10);
  ExpectAt(Bone("Arms", "Shoulder"), Bone("Body", "Shoulder"));
  // The Idle chain adds entries under its own clip name.
  combiner->typeAnm = BodyAnmType::IDLE;
  // The Idle chain lists SocketArm as well, so the same bone gets a second entry, and the Run
  // entry survives the change of clip.
  Step(2);
  EXPECT_TRUE(BodySyncer().CachedPair("Idle_SocketArm"));
  EXPECT_TRUE(BodySyncer().CachedPair("Run_SocketArm"));
}

TEST_F(JointSyncTest, ReplacingTheArmsRebuildsTheBodysPairs) {
  // Fills the caches first, so that there are old pairs to drop and rebuild.
  Step(2);
  combiner->AddPart(std::string("Parts/Arms2"));  // no fader: the old arms hide at once
  EXPECT_FALSE(root->transform().Find("Arms")->sceneObject().activeSelf());
  // Hiding a part empties its own cache, so it keeps no references to the body's bones.
  EXPECT_EQ(
      dynamic_cast<AnmPartJointsSyncer*>(root->transform().Find("Arms")->sceneObject().GetComponent<PartJointsSyncer>())
          ->cachedPairCount(),
      0u);
  Step();
  ExpectAt(Bone("Body", "SocketArm"), Bone("Arms2", "ArmRoot"));
  // A body cache that was not invalidated would still hold the ArmRoot of the hidden arms.
  EXPECT_EQ(BodySyncer().CachedPair("Run_SocketArm")->anchor.Get(), &Bone("Arms2", "ArmRoot"));
  // Arms2 has no Grip bone: SocketBoth finds no pair and stays uncached (tried each frame).
  EXPECT_FALSE(BodySyncer().CachedPair("Run_SocketBoth"));
}

TEST_F(JointSyncTest, ASteadyBodyReplaysItsPairsAndSearchesAgainForAnotherClip) {
  // Lets the switch to Run and its search finish before the counter is read as the baseline.
  Step(3);
  auto* arms = combiner->arms->jointSyncer();
  const long searched = arms->fullSyncs();
  Step(10);
  // Nothing the pairs came from changed: replayed, and still following the animated hips.
  EXPECT_EQ(arms->fullSyncs(), searched);
  ExpectAt(Bone("Arms", "Shoulder"), Bone("Body", "Shoulder"));
  combiner->typeAnm = BodyAnmType::IDLE;
  Step(2);
  // The arms' info has only a Run entry, yet the change of clip must still cause a new search, and
  // the shoulder must stay joined afterwards.
  EXPECT_GT(arms->fullSyncs(), searched);
  ExpectAt(Bone("Arms", "Shoulder"), Bone("Body", "Shoulder"));
}

TEST_F(JointSyncTest, AClipWithoutInfoKeepsTheLastClipsChains) {
  Step(2);
  auto* syncer = &BodySyncer();
  EXPECT_EQ(syncer->curAnmClipName(), "Run");
  // Blank has no clip, hence no chain. The name is validated directly, without a Step, because
  // isRunning is still set and a step would let the controller leave Blank for Run.
  combiner->body->sceneObject().GetComponent<engine::Animator>()->Play("Blank", 0, 0);
  syncer->ValidateCurClipsName();
  EXPECT_EQ(syncer->curAnmClipName(), "Run");
}

TEST_F(JointSyncTest, WingsSitOnTheSpineSocketAndFixedPairsFollowTheBody) {
  combiner->AddPart(std::string("Parts/Wings"));
  combiner->AddPart(std::string("Parts/Fin"));
  Step(3);
  // The wings' joint info has neither chains nor pairs, so this link does not come from that data.
  ExpectAt(Bone("Wings", "Eagle_Wings"), Bone("Body", "SocketSpine"));
  ExpectAt(Bone("Fin", "FinRoot"), Bone("Body", "SocketSpine"));
  auto* fin = root->transform().Find("Fin")->sceneObject().GetComponent<PartJointsSyncer>();
  EXPECT_EQ(fin->cachedPairCount(), 1u);  // "broken" is skipped, "Nope" finds no bone
  // Fixed pairs are keyed by the bone name alone, without a clip prefix, as this part has no
  // animator.
  EXPECT_TRUE(fin->CachedPair("FinRoot"));
}

TEST(JointInfoTest, RemappingAndChains) {
  BodyPartArmatureJointInfo info;
  // Each item reads "own bone-body bone", and the lookup goes from the second name to the first. A
  // third field is ignored and an item without a dash is dropped.
  info._strRemappingArmatureJointPair = "A-X,B-Y-extra,lonely,C-X";
  EXPECT_EQ(BodyPartArmatureJointInfo::FetchRemappingName(&info, "X"), "C");  // a later item overwrites
  EXPECT_EQ(BodyPartArmatureJointInfo::FetchRemappingName(&info, "Y"), "B");
  // A name without a match, or a null info, comes back unchanged, so bones with equal names on
  // both sides need no item.
  EXPECT_EQ(BodyPartArmatureJointInfo::FetchRemappingName(&info, "Z"), "Z");
  EXPECT_EQ(BodyPartArmatureJointInfo::FetchRemappingName(nullptr, "Z"), "Z");
  // The list keeps A-X, B-Y and C-X: the duplicate X is overwritten only in the name lookup, not
  // here.
  ASSERT_EQ(info.FixedPairs().size(), 3u);
  EXPECT_EQ(info.FixedPairs()[1], std::make_pair(std::string("B"), std::string("Y")));
  // For chains the first entry of a name wins, the reverse of the remapping rule, and names are
  // case-sensitive.
  info.lstInfos = {{"Run", {}, {"a"}}, {"Run", {}, {"b"}}};
  EXPECT_EQ(BodyPartArmatureJointInfo::FetchChain("Run", &info)->arrNameOfBuoys[0], "a");
  EXPECT_EQ(BodyPartArmatureJointInfo::FetchChain("run", &info), nullptr);
}

TEST_F(JointSyncTest, BodyBoneClassification) {
  BodyJointsSyncer& s = BodySyncer();
  // Knee is not a bone of the rig's body: classification goes by the name lists alone. A name on
  // none of them gives MAX.
  s.arrJoint2Legs = {"Knee", "SocketArm"};
  EXPECT_EQ(s.FetchJoint2Type("SocketBoth"), MergePartType::ARMS);
  EXPECT_EQ(s.FetchJoint2Type("Knee"), MergePartType::LEGS);
  EXPECT_EQ(s.FetchJoint2Type("SocketHead"), MergePartType::HEAD);
  EXPECT_EQ(s.FetchJoint2Type("Elbow"), MergePartType::MAX);
}

// Needs the engine for scene objects, but none of the rig's assets.
class TransformUtilTest : public testing_support::EngineTest {};

TEST_F(TransformUtilTest, WalkUntilFindIsPreOrderAndIncludesTheRoot) {
  SceneObject* a = SceneObject::Create("A");
  SceneObject* b = SceneObject::Create("B", &a->transform());
  SceneObject* deep = SceneObject::Create("X", &b->transform());
  SceneObject* c = SceneObject::Create("C", &a->transform());
  SceneObject::Create("X", &c->transform());
  // A search that skipped inactive objects would pass over B and return the X under C instead.
  b->SetActive(false);
  EXPECT_EQ(VelTransformExtend::WalkUntilFind(a->transform(), "A"), &a->transform());
  EXPECT_EQ(VelTransformExtend::WalkUntilFind(a->transform(), "X"), &deep->transform());
  EXPECT_EQ(VelTransformExtend::Walk2Find(a->transform(), "Q"), nullptr);
}

TEST_F(TransformUtilTest, SyncGlobalMatchesPlacementAndLocalScale) {
  SceneObject* p1 = SceneObject::Create("P1");
  // The scaled and turned parent makes local and world values differ, so copying the target's
  // local placement would not pass.
  p1->transform().SetLocalScale({2, 2, 2});
  p1->transform().SetEulerAngles({0, 90, 0});
  SceneObject* src = SceneObject::Create("Src", &p1->transform());
  SceneObject* p2 = SceneObject::Create("P2");
  p2->transform().SetPosition({1, 2, 3});
  SceneObject* tgt = SceneObject::Create("Tgt", &p2->transform());
  tgt->transform().SetLocalPosition({0, 1, 0});
  tgt->transform().SetLocalEulerAngles({30, 0, 0});
  tgt->transform().SetLocalScale({0.5f, 1, 1});
  SceneObject* sibling = SceneObject::Create("Sibling", &p1->transform());
  (void)sibling;
  VelTransformExtend::SyncGlobal(src->transform(), tgt->transform());
  // The target's world position is its parent's (1, 2, 3) plus the local (0, 1, 0).
  EXPECT_LT(glm::distance(src->transform().position(), Vector3(1, 3, 3)), 1e-5f);
  // The absolute value is needed because q and -q describe the same rotation.
  EXPECT_GT(std::abs(glm::dot(src->transform().rotation(), tgt->transform().rotation())), 0.99999f);
  // The local scale is copied as it is, so under the doubled parent the world scale is (1, 2, 2),
  // not the target's (0.5, 1, 1).
  EXPECT_EQ(src->transform().localScale(), Vector3(0.5f, 1, 1));
  EXPECT_EQ(src->transform().parent(), &p1->transform());

  // AglinScale gives the world scale of the target and keeps the sibling order.
  VelTransformExtend::AglinScale(src->transform(), tgt->transform());
  // To cancel the parent's factor of 2, the local scale has to become (0.25, 0.5, 0.5).
  EXPECT_LT(glm::distance(src->transform().lossyScale(), tgt->transform().lossyScale()), 1e-4f);
  // The sibling makes this meaningful: detaching and re-attaching alone would put the object last,
  // at index 1.
  EXPECT_EQ(src->transform().GetSiblingIndex(), 0);
  EXPECT_LT(glm::distance(src->transform().position(), Vector3(1, 3, 3)), 1e-4f);
}

TEST(VectorUtilTest, MaskFlatAndEpsilon) {
  EXPECT_EQ(Vector36Ext::Mask01({0, 2, 0}), Vector3(1, 0, 1));
  // The test for zero is exact: negative zero counts as zero and gives 1, while 1e-9 does not and
  // gives 0.
  EXPECT_EQ(Vector36Ext::Mask01({-0.0f, 1e-9f, 3}), Vector3(1, 0, 0));
  EXPECT_EQ(Vector36Ext::Flat({1, 2, 3}), Vector3(1, 0, 3));
  // The limit is inclusive: a difference equal to the epsilon still counts as equal.
  EXPECT_TRUE(Vector2Extension::EpsilonEquals({0, 0}, {0.1f, 0}, 0.1f));
  EXPECT_FALSE(Vector2Extension::EpsilonEquals({0, 0}, {0, 0.2f}, 0.1f));
}

TEST_F(TransformUtilTest, AddYAndSetXWorkInWorldSpace) {
  SceneObject* p = SceneObject::Create("P");
  p->transform().SetPosition({10, 10, 10});
  SceneObject* t = SceneObject::Create("T", &p->transform());
  t->transform().SetLocalPosition({1, 1, 1});
  TransformVelExt::AddY(t->transform(), 2);
  // The object starts at world (11, 11, 11), and AddY has raised y to 13. Setting the local x to
  // -4 would give a world x of 6 instead.
  TransformVelExt::SetX(t->transform(), -4);
  EXPECT_LT(glm::distance(t->transform().position(), Vector3(-4, 13, 11)), 1e-5f);
}

}  // namespace
