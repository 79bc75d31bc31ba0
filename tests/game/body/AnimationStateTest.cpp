// The body's shared locomotion state as animator parameters, the tail driver
// and the small animator behaviours.

#include "BodyRig.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "game/body/AnimatorBehaviours.h"
#include "game/body/BodyPartAnm.h"

using namespace body;
using engine::SceneObject;

namespace {

// Each test gets a fresh object with an animator on the rig's Anim/Part controller and a
// BodyPartAnm beside it. Tests push states in through drv and read the outcome back from anm.
class AnimationStateTest : public body_testing::BodyRigTest {
 protected:
  void SetUp() override {
    // Must run first: it writes the Anim/Part controller and its clips, which the Load below
    // reads.
    BodyRigTest::SetUp();
    obj = SceneObject::Create("Part");
    anm = obj->AddComponent<engine::Animator>();
    anm->SetController(engine::Resources::Load<engine::AnimatorController>("Anim/Part"));
    drv = obj->AddComponent<BodyPartAnm>();
  }
  std::string Params() const {
    std::string s;
    // The order of the names fixes the digit positions that the expected strings rely on. SWIM
    // gives "11000" because isRunning comes first and isSwimming second.
    for (const char* p : {"isRunning", "isSwimming", "isClimbing", "isFlying", "isBoxing"})
      s += anm->GetBool(p) ? '1' : '0';
    return s;
  }
  SceneObject* obj = nullptr;
  engine::Animator* anm = nullptr;
  BodyPartAnm* drv = nullptr;
};

TEST_F(AnimationStateTest, EachStateSetsRunningAndItsOwnParameter) {
  struct Case {
    // The "from" state leaves flags behind that "to" has to clear: SWIM to FLY expects "10010", so
    // an isSwimming left set would show as "11010". NONE and MAX have no parameter of their own
    // and leave just isRunning set, while IDLE clears all five.
    BodyAnmType from, to;
    const char* params;  // isRunning, isSwimming, isClimbing, isFlying, isBoxing
  } cases[] = {
      {BodyAnmType::IDLE, BodyAnmType::SWIM, "11000"},   {BodyAnmType::SWIM, BodyAnmType::FLY, "10010"},
      {BodyAnmType::FLY, BodyAnmType::IDLE, "00000"},    {BodyAnmType::BOXING, BodyAnmType::NONE, "10000"},
      {BodyAnmType::RUN, BodyAnmType::CLAMB, "10100"},   {BodyAnmType::CLAMB, BodyAnmType::MAX, "10000"},
      {BodyAnmType::IDLE, BodyAnmType::BOXING, "10001"},
  };
  for (const auto& c : cases) {
    drv->JoinState(c.from);
    drv->JoinState(c.to);
    EXPECT_EQ(Params(), c.params) << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to);
    EXPECT_EQ(drv->typeAnm(), c.to);
  }
  // Joining the state that is already current must not touch the animator, so the write counter
  // stays put.
  const long writes = anm->parameterWrites();
  drv->JoinState(drv->typeAnm());
  EXPECT_EQ(anm->parameterWrites(), writes);
  drv->ExistState(BodyAnmType::SWIM);  // not the current state: nothing
  EXPECT_EQ(anm->parameterWrites(), writes);
}

TEST_F(AnimationStateTest, TheControllerTurnsParametersIntoClips) {
  drv->JoinState(BodyAnmType::SWIM);
  Step();
  EXPECT_TRUE(anm->GetCurrentAnimatorStateInfo(0).IsName("Swim"));
  // SWIM set both isRunning and isSwimming. The controller enters Run only while isSwimming is
  // false, so this step also depends on the swim flag being cleared.
  drv->JoinState(BodyAnmType::RUN);
  Step();
  EXPECT_TRUE(anm->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  drv->JoinState(BodyAnmType::IDLE);
  Step();
  EXPECT_TRUE(anm->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimationStateTest, TailDriverWritesItsRotationOnEveryCall) {
  SceneObject* tail = SceneObject::Create("Tail");
  SceneObject* bone = SceneObject::Create("Bone", &tail->transform());
  auto* coco = tail->AddComponent<CocoTailAnm>();
  coco->_objRot = &bone->transform();
  coco->_rotOther = {0, 0, 0};
  // While swimming the bone takes _rotSwin; the RUN call at the end brings it back to _rotOther.
  coco->_rotSwin = {0, 90, 0};
  coco->JoinState(BodyAnmType::SWIM);
  EXPECT_NEAR(bone->transform().eulerAngles().y, 90, 1e-3f);
  // Turned away by hand, so a skipped write would leave 45 degrees instead of 90. BodyPartAnm, in
  // contrast, ignores a repeated state.
  bone->transform().SetEulerAngles({0, 45, 0});
  coco->JoinState(BodyAnmType::SWIM);  // the same state again still writes
  EXPECT_NEAR(bone->transform().eulerAngles().y, 90, 1e-3f);
  coco->JoinState(BodyAnmType::RUN);
  EXPECT_NEAR(bone->transform().eulerAngles().y, 0, 1e-3f);
}

TEST_F(AnimationStateTest, InstructorHoldsAFixedFrameAndPieceIndicesParse) {
  // "#Rig" points the instructor at the animator on the sibling object. The Run clip is one second
  // long, so 0.25 is the same number in seconds and as a fraction of the clip.
  Write("Demo.json", R"({"name":"Demo","children":[
      {"name":"Rig","components":[{"type":"Animator","controller":"Anim/Part"}]},
      {"name":"Ctl","components":[{"type":"AnmInstructor","nameState":"Run","deltaTime":0.25,"arrAnm":["#Rig"]},
                                  {"type":"AnimaCfg","strPieceIdxs":"3,1,4"}]},
      {"name":"Bad","components":[{"type":"AnimaCfg","strPieceIdxs":"3,x"}]}]})");
  SceneObject* demo = engine::Instantiate(engine::Resources::Load<engine::Template>("Demo"));
  ASSERT_TRUE(demo);
  auto* rig = demo->transform().Find("Rig")->sceneObject().GetComponent<engine::Animator>();
  rig->SetBool("isRunning", true);  // so the controller itself does not leave the held state
  Step(5);
  EXPECT_TRUE(rig->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  // Five steps have passed, so an animator that still advanced would have moved beyond 0.25.
  EXPECT_FLOAT_EQ(rig->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(rig->speed, 0.0f);
  auto* good = demo->transform().Find("Ctl")->sceneObject().GetComponent<AnimaCfg>();
  ASSERT_TRUE(good->arrPieceIdx());
  EXPECT_EQ(*good->arrPieceIdx(), (std::vector<int>{3, 1, 4}));
  // One bad item voids the whole list: "3,x" gives no array at all, not a partial {3}.
  EXPECT_FALSE(demo->transform().Find("Bad")->sceneObject().GetComponent<AnimaCfg>()->arrPieceIdx());
}

}  // namespace
