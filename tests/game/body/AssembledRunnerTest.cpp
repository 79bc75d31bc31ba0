// A real runner with the committed parts and the scene's blend-shape fader
// takes four doors in a row and ends with one consistent body.

#include <fmt/format.h>

#include <cmath>

#include "engine/Resources.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Template.h"
#include "game/body/BodyPartAnm.h"
#include "game/body/MergePartBase.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/body/VelTransformExtend.h"
#include "game/runner/BuffData.h"
#include "game/runner/Vavuvirarudo.h"
#include "support/EngineFixture.h"

using namespace body;
using engine::SceneObject;
using engine::Transform;

namespace {

class AssembledRunnerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string parts;
    for (int i = 0; i < kMergePartNameCount; ++i)
      parts += fmt::format("{}\"Prefabs/Parts/{}\"", i ? "," : "", PartNameText(static_cast<MergePartName>(i)));
    auto cfg = engine::Template::FromText(
        R"({"name":"Catalogue","components":[{"type":"VavuvirarudoCfg","_arrAllParts":[)" + parts + "]}]}", "mem");
    engine::Instantiate(cfg);
    engine::Instantiate(engine::Resources::Load<engine::Template>("Prefabs/Effects/PartFaderActor"));
    SceneObject* player = engine::Instantiate(engine::Resources::Load<engine::Template>("Prefabs/Runners/Player"));
    ASSERT_TRUE(player);
    runner = player->GetComponent<runner::Vavuvirarudo>();
    ASSERT_TRUE(runner);
    Step(2);
    combiner = runner->combiner();
    ASSERT_TRUE(combiner);
  }
  Transform* Bone(MergePartBase* part, const std::string& name) {
    return part ? VelTransformExtend::WalkUntilFind(part->transform(), name) : nullptr;
  }
  void ExpectJoined(MergePartBase* a, const std::string& boneA, MergePartBase* b, const std::string& boneB) {
    Transform* ta = Bone(a, boneA);
    Transform* tb = Bone(b, boneB);
    ASSERT_TRUE(ta && tb) << boneA << " / " << boneB;
    EXPECT_LT(glm::distance(ta->position(), tb->position()), 1e-3f)
        << a->sceneObject().name << "." << boneA << " vs " << b->sceneObject().name << "." << boneB;
  }

  runner::Vavuvirarudo* runner = nullptr;
  VavuvirarudoCombiner* combiner = nullptr;
};

TEST_F(AssembledRunnerTest, FourDoorsInARowLeaveOneConsistentBody) {
  // The start: the plain human body in its four slots.
  for (auto* slot : {&combiner->body, &combiner->legs, &combiner->arms, &combiner->head}) ASSERT_TRUE(slot->Get());
  EXPECT_EQ(combiner->head->sceneObject().name, "Human_Head");
  runner->ChangeBuff(engine::Resources::Load<runner::ZoomBuff>("Buffs/Run"));
  for (MergePartName door : {MergePartName::Cheetah_Legs, MergePartName::Eagle_Wings, MergePartName::Rhino_Head,
                             MergePartName::Monkey_Arms}) {
    runner->ChangePart(door);
    Step(12, 1.0f / 60.0f);  // the next door comes before the last fade has ended
  }
  Step(60, 1.0f / 60.0f);

  EXPECT_EQ(combiner->body->sceneObject().name, "Human_Body");
  EXPECT_EQ(combiner->legs->sceneObject().name, "Cheetah_Legs");
  EXPECT_EQ(combiner->head->sceneObject().name, "Rhino_Head");
  EXPECT_EQ(combiner->arms->sceneObject().name, "Monkey_Arms");
  ASSERT_EQ(combiner->arrAttached.size(), 1u);
  MergePartBase* wings = combiner->arrAttached[0].Get();
  EXPECT_EQ(wings->sceneObject().name, "Eagle_Wings");
  for (auto& child : combiner->transform().children()) {
    auto* part = child->GetComponent<MergePartBase>();
    ASSERT_TRUE(part);
    // Shown parts are active and grown in; replaced ones are switched off.
    EXPECT_EQ(child->activeSelf(), part->isCombined()) << child->name;
    if (part->isCombined()) {
      auto* skin = child->GetComponent<engine::SkinnedMeshRenderer>();
      EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 0.0f) << child->name;
    }
  }
  EXPECT_FALSE(combiner->transform().Find("Human_Legs")->sceneObject().activeSelf());
  EXPECT_FALSE(combiner->transform().Find("Human_Head")->sceneObject().activeSelf());

  // Everything moves as one: the body rides on the legs, the rest on the body's sockets.
  MergePartBase* bodyPart = combiner->body.Get();
  ExpectJoined(bodyPart, "Hips", combiner->legs.Get(), "Pelvis");
  ExpectJoined(combiner->arms.Get(), "SocketArm_L", bodyPart, "SocketArm_L");
  ExpectJoined(combiner->arms.Get(), "SocketArm_R", bodyPart, "SocketArm_R");
  ExpectJoined(combiner->head.Get(), "SocketNeck", bodyPart, "SocketNeck");
  ExpectJoined(wings, "Eagle_Wings", bodyPart, "SocketSpine");
  // All parts play the same state at the best-match speed of the run section.
  for (auto& ref : combiner->arrBodyAnms)
    if (auto* a = ref.Get(); a && a->isActiveAndEnabled()) {
      EXPECT_TRUE(a->anmPart()->GetCurrentAnimatorStateInfo(0).IsName("Run")) << a->sceneObject().name;
      EXPECT_FLOAT_EQ(a->anmPart()->speed, 1.5f) << a->sceneObject().name;
    }

  // The deformed meshes stay where the skeleton is: finite and within reach of the runner.
  std::vector<engine::Vector3> pos, nrm;
  for (auto& child : combiner->transform().children()) {
    if (!child->activeSelf()) continue;
    child->GetComponent<engine::SkinnedMeshRenderer>()->SkinVertices(pos, nrm);
    for (auto& p : pos) {
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << child->name;
      ASSERT_LT(glm::distance(p, runner->transform().position()), 3.0f) << child->name;
    }
  }
}

}  // namespace
