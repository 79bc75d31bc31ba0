#include <fmt/format.h>

#include "RunnerFixture.h"
#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "game/body/MergePartBase.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/runner/CamFollower.h"
#include "game/runner/Compass.h"
#include "game/runner/InputManager.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/TargetCompass.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoCfg.h"
#include "game/runner/Voyager.h"
#include "game/runner/ZoomBuffTrigger.h"

using namespace runner;
using engine::Vector3;

namespace {

// One runner on the track; the compass type and tag vary by test.
std::string RunnerJson(const char* tag = "PLAYER", const char* compass = "HHandleCompass", float baseSpeed = 10) {
  return fmt::format(R"({{"name": "Runner", "components": [
      {{"type": "Voyager"}},
      {{"type": "{}", "_fullRudder": [0, 0, 1]}},
      {{"type": "Vavuvirarudo", "velTag": "{}", "_baseSpeed": {}, "_buffIdle": "Buffs/Idle",
        "_combiner": "#Body:VavuvirarudoCombiner"}},
      {{"type": "BoxCollider", "size": [0.8, 1.8, 0.8], "center": [0, 0.9, 0]}}],
    "children": [{{"name": "Body", "components": [{{"type": "VavuvirarudoCombiner"}}]}}]}})",
                     compass, tag, baseSpeed);
}

std::shared_ptr<ZoomBuff> Buff(float multi, float delta, Vector3 dir = {0, 0, 0}) {
  auto b = std::make_shared<ZoomBuff>();
  b->multi = multi;
  b->delta = delta;
  b->direction = dir;
  b->typeBodyAnm = body::BodyAnmType::RUN;
  return b;
}

class RunnerCharacterTest : public runner_test::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    // A small part catalogue: plain parts that join the attached list.
    engine::SceneObject* cfg = Build(R"({"name": "Catalogue", "components": [{"type": "VavuvirarudoCfg"}]})");
    auto* c = cfg->GetComponent<VavuvirarudoCfg>();
    for (const char* n : {"Shark_Fin", "Eagle_Wings", "Monkey_Arms"})
      c->_arrAllParts.push_back(
          Parse(fmt::format(R"({{"name": "{}", "components": [{{"type": "MergePartBase"}}]}})", n)));
  }
  Vavuvirarudo* MakeRunner(const char* tag = "PLAYER", const char* compass = "HHandleCompass") {
    engine::SceneObject* o = Build(RunnerJson(tag, compass));
    Step();  // start step: the idle buff
    return o->GetComponent<Vavuvirarudo>();
  }
};

TEST_F(RunnerCharacterTest, CreationTagsSwitchesColliderOffAndAppliesIdleBuff) {
  Vavuvirarudo* r = MakeRunner("AI", "AIAutoDoorCompass");
  EXPECT_EQ(r->sceneObject().tag, "AI");
  EXPECT_FALSE(r->collider()->enabled());
  ASSERT_TRUE(r->curBuff());
  EXPECT_EQ(r->curBuff()->resourcePath(), "Buffs/Idle");
  EXPECT_FLOAT_EQ(r->mover()->speed, 0.0f);
  r->RunOff();
  EXPECT_TRUE(r->collider()->enabled());
}

TEST_F(RunnerCharacterTest, BuffSpeedWithAndWithoutABestMatch) {
  Vavuvirarudo* r = MakeRunner();
  auto buff = Buff(0.8f, 2.0f);
  buff->arrBestMatch = {body::MergePartName::Shark_Fin, body::MergePartName::Frog_Arms};
  r->ChangeBuff(buff);
  EXPECT_FLOAT_EQ(r->mover()->speed, 10.0f);
  // The part completes the best match: half the base speed more at once.
  r->ChangePart(body::MergePartName::Shark_Fin);
  EXPECT_FLOAT_EQ(r->mover()->speed, 15.0f);
  // A part the buff does not name changes nothing; one without a catalogue
  // template adds nothing.
  r->ChangePart(body::MergePartName::Eagle_Wings);
  r->ChangePart(body::MergePartName::Rhino_Head);
  EXPECT_FLOAT_EQ(r->mover()->speed, 15.0f);
  EXPECT_EQ(r->combiner()->transform().Find("Rhino_Head"), nullptr);
  // The same part under a buff that does not name it: no bonus.
  r->ChangeBuff(Buff(1, 0));
  EXPECT_FLOAT_EQ(r->mover()->speed, 10.0f);
  EXPECT_EQ(r->combiner()->typeAnm, body::BodyAnmType::RUN);
}

TEST_F(RunnerCharacterTest, ZeroDirectionKeepsThePreviousCourse) {
  Vavuvirarudo* r = MakeRunner();
  r->ChangeBuff(Buff(1, 0, {0, 1, 0}));
  EXPECT_EQ(r->compass()->fullRudder(), Vector3(0, 1, 0));
  r->ChangeBuff(Buff(0.5f, 0, {0, 0, 0}));
  EXPECT_EQ(r->compass()->fullRudder(), Vector3(0, 1, 0));
  r->ChangeBuff(Buff(1, 0, {0, 0, 3}));
  EXPECT_EQ(r->compass()->fullRudder(), Vector3(0, 0, 1));  // normalised by the compass
}

TEST_F(RunnerCharacterTest, FollowUpBuffChainsCancellationAndNonPositiveDelay) {
  Vavuvirarudo* r = MakeRunner();
  auto glide = Buff(0.3f, 0);
  auto second = std::make_shared<JointZoomBuff>();
  second->multi = 0.2f;
  second->delay = 0.2f;
  second->tailBuff = glide;
  auto first = std::make_shared<JointZoomBuff>();
  first->multi = 0.1f;
  first->delay = 0.3f;
  first->tailBuff = second;

  // A chain of two timed buffs, then its tail.
  r->ChangeBuff(first);
  EXPECT_FLOAT_EQ(r->mover()->speed, 1.0f);
  Step(14, 0.02f);
  EXPECT_EQ(r->curBuff(), first);
  Step(2, 0.02f);  // past 0.30 s
  EXPECT_EQ(r->curBuff(), second);
  Step(11, 0.02f);  // past 0.20 s more
  EXPECT_EQ(r->curBuff(), glide);
  EXPECT_FLOAT_EQ(r->mover()->speed, 3.0f);

  // A plain buff while a follow-up is pending cancels it.
  r->ChangeBuff(first);
  Step(5, 0.02f);
  auto plain = Buff(0.9f, 0);
  r->ChangeBuff(plain);
  Step(30, 0.02f);
  EXPECT_EQ(r->curBuff(), plain);

  // A joint buff without a positive delay never hands over.
  auto never = std::make_shared<JointZoomBuff>();
  never->delay = 0.0f;
  never->tailBuff = glide;
  r->ChangeBuff(never);
  Step(30, 0.02f);
  EXPECT_EQ(r->curBuff(), never);
}

TEST_F(RunnerCharacterTest, ZoomTriggerGivesBuffSnapsHeightAndLocksSteering) {
  Vavuvirarudo* r = MakeRunner();
  r->transform().SetPosition({1, 0, 0});
  Build(R"({"name": "Climb", "transform": {"position": [0, 0, 2]}, "components": [
      {"type": "ZoomBuffTrigger", "buffZoom": "Buffs/Climb", "isMoveUp": true, "lockDirection": true,
       "_tlFixedPoint": "#Fixed"},
      {"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 1]}],
    "children": [{"name": "Fixed", "transform": {"position": [0, 0.5, 0]}}]})");
  r->RunOff();
  r->ChangeBuff(engine::Resources::Load<ZoomBuff>("Buffs/Run"));
  Step(20, 0.02f);  // 10 u/s for 0.4 s: into the trigger
  EXPECT_EQ(r->curBuff()->resourcePath(), "Buffs/Climb");
  EXPECT_TRUE(r->compass()->lockDirection);
  EXPECT_TRUE(r->compass()->isMoveUp);
  EXPECT_TRUE(r->mover()->lockFacing);
  EXPECT_FLOAT_EQ(r->mover()->speed, 3.5f);
  // Snapped to the fixed point's height, then climbing straight up.
  const Vector3 p = r->transform().position();
  EXPECT_GT(p.y, 0.5f);
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  const float z = p.z;
  Step(10, 0.02f);
  EXPECT_FLOAT_EQ(r->transform().position().z, z);
}

TEST_F(RunnerCharacterTest, FallTriggerDropsARunnerWithoutTheRightPartAndTheCameraHolds) {
  engine::SceneObject* camObj = Build(R"({"name": "Cam", "components": [{"type": "CamFollower"}]})");
  Vavuvirarudo* r = MakeRunner();
  CamFollower* cam = camObj->GetComponent<CamFollower>();
  ASSERT_EQ(cam->player.Get(), &r->transform());
  Build(R"({"name": "Gap", "transform": {"position": [0, 0, 3]}, "components": [
      {"type": "FallZoomBuffTrigger", "buffZoom": "Buffs/FlyTakeOff", "lockDirection": true},
      {"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 1]}]})");
  r->RunOff();
  r->ChangeBuff(engine::Resources::Load<ZoomBuff>("Buffs/Run"));
  Step(30, 0.02f);
  ASSERT_TRUE(r->hasFallen());
  EXPECT_EQ(r->sceneObject().GetComponents<FallingDown>().size(), 1u);
  EXPECT_EQ(r->combiner()->typeAnm, body::BodyAnmType::RUN);  // not the flight of the buff
  // The camera now follows a fixed marker at the point of the fall.
  ASSERT_TRUE(cam->player);
  EXPECT_NE(cam->player.Get(), &r->transform());
  const Vector3 camPos = cam->transform().position();
  Step(60, 1.0f / 60);
  EXPECT_EQ(cam->transform().position(), camPos);
  // The runner keeps moving forward and sinks faster and faster.
  EXPECT_LT(r->transform().position().y, -3.0f);
  EXPECT_GT(r->transform().position().z, 5.0f);
}

TEST_F(RunnerCharacterTest, WingsCarryARunnerOverTheFallTrigger) {
  Vavuvirarudo* r = MakeRunner();
  Build(R"({"name": "Gap", "transform": {"position": [0, 0, 3]}, "components": [
      {"type": "FallZoomBuffTrigger", "buffZoom": "Buffs/FlyTakeOff", "lockDirection": true},
      {"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 1]}]})");
  r->ChangePart(body::MergePartName::Eagle_Wings);
  r->RunOff();
  r->ChangeBuff(engine::Resources::Load<ZoomBuff>("Buffs/Run"));
  Step(30, 0.02f);
  EXPECT_FALSE(r->hasFallen());
  EXPECT_EQ(r->combiner()->typeAnm, body::BodyAnmType::FLY);
  EXPECT_FLOAT_EQ(r->mover()->speed, 1.1f * 10 + 5);  // flight plus the best-match bonus
  EXPECT_GT(r->transform().position().y, 0.1f);       // taking off
  Step(50, 0.02f);                                    // the glide follows the take-off
  EXPECT_EQ(r->curBuff()->resourcePath(), "Buffs/FlyGlide");
}

TEST_F(RunnerCharacterTest, DoorsGivePartsToAllButOnlyThePlayerHidesTheirDecorations) {
  for (const char* tag : {"AI", "PLAYER"}) {
    Vavuvirarudo* r = MakeRunner(tag, "HHandleCompass");
    engine::SceneObject* door = Build(R"({"name": "Door", "transform": {"position": [0, 0, 2]}, "components": [
        {"type": "VavuvirarudoPartDoor", "buffData": "Buffs/Part_Monkey_Arms", "_arrHideAfterPass": ["#Sign"]},
        {"type": "BoxCollider", "isTrigger": true, "size": [2.2, 3, 0.6], "center": [0, 1.5, 0]}],
      "children": [{"name": "Sign"}]})");
    r->RunOff();
    r->ChangeBuff(engine::Resources::Load<ZoomBuff>("Buffs/Climb"));
    r->ChangeBuff(Buff(1, 0, {0, 0, 1}));
    Step(30, 0.02f);
    ASSERT_NE(r->combiner()->transform().Find("Monkey_Arms"), nullptr) << tag;
    EXPECT_EQ(door->transform().Find("Sign")->sceneObject().activeSelf(), std::string(tag) == "AI") << tag;
    engine::Destroy(&r->sceneObject());
    engine::Destroy(door);
    Step();
  }
}

// Two doors of a row overlap a runner that runs along the gap between them;
// it gets one part there, and the next row still gives one.
TEST_F(RunnerCharacterTest, ARunnerTakesOneDoorOfARow) {
  auto door = [](const char* part, float x) {
    return fmt::format(R"({{"name": "Door_{0}", "transform": {{"position": [{1}, 0, 0]}}, "components": [
        {{"type": "VavuvirarudoPartDoor", "buffData": "Buffs/Part_{0}"}},
        {{"type": "BoxCollider", "isTrigger": true, "size": [2.2, 3, 0.6], "center": [0, 1.5, 0]}}]}})",
                       part, x);
  };
  Build(fmt::format(R"({{"name": "RowA", "transform": {{"position": [0, 0, 2]}}, "children": [{}, {}]}})",
                    door("Shark_Fin", -1.2f), door("Eagle_Wings", 1.2f)));
  Build(fmt::format(R"({{"name": "RowB", "transform": {{"position": [0, 0, 5]}}, "children": [{}, {}]}})",
                    door("Monkey_Arms", -1.2f), door("Shark_Fin", 1.2f)));
  Vavuvirarudo* r = MakeRunner();
  r->RunOff();
  r->ChangeBuff(Buff(1, 0, {0, 0, 1}));
  Step(60, 0.02f);  // 12 units at 10 per second: through both rows
  ASSERT_GT(r->transform().position().z, 6.0f);
  ASSERT_EQ(r->partsTaken().size(), 2u);
  EXPECT_EQ(r->partsTaken()[0].door->parent()->sceneObject().name, "RowA");
  EXPECT_EQ(r->partsTaken()[1].door->parent()->sceneObject().name, "RowB");
  int animal = 0;
  for (const char* n : {"Shark_Fin", "Eagle_Wings", "Monkey_Arms"})
    animal += r->combiner()->transform().Find(n) != nullptr;
  EXPECT_EQ(animal, 2);
}

TEST_F(RunnerCharacterTest, TriggersOnlyReachARunnerAfterRunOff) {
  Vavuvirarudo* r = MakeRunner();
  Build(R"({"name": "Swim", "components": [
      {"type": "ZoomBuffTrigger", "buffZoom": "Buffs/Swim"},
      {"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 10]}]})");
  Step(5, 0.02f);
  EXPECT_EQ(r->curBuff()->resourcePath(), "Buffs/Idle");
}

// --- steering ---------------------------------------------------------------

class SteeringTest : public RunnerCharacterTest {
 protected:
  // A finger on the gaming screen: down at fromX, then moved to toX (pixels).
  void Drag(float fromX, float toX) {
    engine::Input::PushTouch(engine::TouchPhase::Began, {fromX, 100});
    Step();
    engine::Input::PushTouch(engine::TouchPhase::Moved, {toX, 100});
    Step();
  }
  void OpenGaming() {
    PrepareWindows();
    runner::LevelWindows::OpenGaming();
    Step(30);
    ASSERT_TRUE(runner::LevelWindows::gamingOpen());
  }
};

TEST_F(SteeringTest, OnlyTheSideOfTheDragCounts) {
  Build(R"({"name": "Clamp", "components": [{"type": "HorizonClamp", "xRange": [-4, 4]}]})");
  Vavuvirarudo* r = MakeRunner();
  r->ChangeBuff(Buff(1, 0, {0, 0, 1}));
  OpenGaming();
  for (float to : {301.0f, 700.0f}) {
    Drag(300, to);
    r->compass()->Navigate();
    const Vector3 d = r->compass()->direction();
    EXPECT_NEAR(d.x, 0.70710678f, 1e-5f) << to;
    EXPECT_NEAR(d.z, 0.70710678f, 1e-5f) << to;
    engine::Input::PushTouch(engine::TouchPhase::Ended, {to, 100});
    Step();
  }
  Drag(300, 300);  // a finger held at its touch-down x steers straight
  r->compass()->Navigate();
  EXPECT_EQ(r->compass()->direction(), Vector3(0, 0, 1));
  engine::Input::PushTouch(engine::TouchPhase::Ended, {300, 100});
  Step();
  Drag(300, 100);
  r->compass()->Navigate();
  EXPECT_NEAR(r->compass()->direction().x, -0.70710678f, 1e-5f);
}

TEST_F(SteeringTest, AgainstTheBoundTheRunnerStaysAtItAndAdvancesAtSeventyOnePercent) {
  Build(R"({"name": "Clamp", "components": [{"type": "HorizonClamp", "xRange": [-4, 4]}]})");
  Vavuvirarudo* r = MakeRunner();
  r->ChangeBuff(Buff(1, 0, {0, 0, 1}));
  OpenGaming();
  Drag(300, 500);
  Step(120, 1.0f / 60);
  const Vector3 a = r->transform().position();
  EXPECT_FLOAT_EQ(a.x, 4.0f);
  Step(60, 1.0f / 60);
  const Vector3 b = r->transform().position();
  EXPECT_FLOAT_EQ(b.x, 4.0f);
  EXPECT_NEAR(b.z - a.z, 10.0f * 0.70710678f, 1e-3f);
  // Facing turned toward the diagonal.
  EXPECT_NEAR(r->transform().eulerAngles().y, 45.0f, 0.5f);
}

TEST_F(SteeringTest, ShortDirectionLeavesFacingAndLockFacingFacesForward) {
  Vavuvirarudo* r = MakeRunner("PLAYER", "RudderCompassBase");  // the base keeps its (zero) direction
  r->transform().SetEulerAngles({0, 30, 0});
  r->ChangeBuff(Buff(1, 0, {0, 0, 1}));
  Step(10);
  EXPECT_NEAR(r->transform().eulerAngles().y, 30.0f, 1e-3f);
  r->mover()->lockFacing = true;
  Step();
  EXPECT_NEAR(r->transform().eulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(SteeringTest, TargetCompassFollowsACourseWithAVerticalPart) {
  engine::SceneObject* o = Build(RunnerJson("AI", "FlatTgtCompass"));
  engine::SceneObject* tgt = Build(R"({"name": "Target", "transform": {"position": [3, 0, 10]}})");
  Step();
  auto* c = o->GetComponent<FlatTgtCompass>();
  c->target = tgt->transform();
  c->Navigate();
  EXPECT_GT(c->direction().x, 0.1f);  // flat: toward the target
  // A climb course arrives: the target is kept but the course rules while the
  // direction has a vertical part.
  c->FullRudder({0, 1, 0});
  c->lockDirection = true;
  c->Navigate();
  c->lockDirection = false;
  c->Navigate();
  EXPECT_EQ(c->direction(), Vector3(0, 1, 0));
  EXPECT_TRUE(c->target);
  // A flat course again: the next navigate still follows the course once, and
  // then steers to the target.
  c->FullRudder({0, 0, 1});
  c->Navigate();
  EXPECT_EQ(c->direction(), Vector3(0, 0, 1));
  c->Navigate();
  EXPECT_GT(c->direction().x, 0.1f);
  // Arrival within 0.1 units clears the target.
  o->transform().SetPosition({3, 0, 9.95f});
  c->Navigate();
  EXPECT_FALSE(c->target);
}

TEST_F(SteeringTest, WaypointsAreVisitedInOrder) {
  engine::SceneObject* o = Build(R"({"name": "Walker", "components": [
      {"type": "FlatAutoPathCompass", "_fullRudder": [0, 0, 1], "lstProbs": ["#A", "#B"]}],
    "children": [{"name": "A", "transform": {"position": [0, 0, 0.05]}},
                 {"name": "B", "transform": {"position": [5, 0, 0]}}]})");
  Step();
  auto* c = o->GetComponent<FlatAutoPathCompass>();
  engine::Transform* b = o->transform().Find("B");
  b->SetParent(nullptr);  // waypoints stay in the world when the walker moves
  c->Navigate();          // A is within 0.1: reached and dropped
  ASSERT_EQ(c->lstProbs.size(), 1u);
  c->Navigate();
  EXPECT_EQ(c->target.Get(), b);
  EXPECT_NEAR(c->direction().x, 1.0f, 1e-5f);
}

TEST_F(SteeringTest, HandleCompassDropsInputAlongItsCourse) {
  engine::SceneObject* o = Build(R"({"name": "Pad", "components": [
      {"type": "HandleCompass", "_fullRudder": [0, 0, 2]}]})");
  Step();
  auto* c = o->GetComponent<HandleCompass>();
  engine::Input::PushKey(engine::KeyCode::D, true);
  engine::Input::PushKey(engine::KeyCode::W, true);
  Step();
  c->Navigate();
  // Forward input is masked by the course; sideways input is added, not normalised.
  EXPECT_EQ(c->direction(), Vector3(1, 0, 1));
}

}  // namespace

namespace {

TEST_F(SteeringTest, InputManagerReportsTheFirstTouchOrTheLeftButton) {
  std::vector<std::string> events;
  InputManager& im = InputManager::inst();
  EXPECT_EQ(&im, &InputManager::inst());
  im.onTouchBegin = [&](engine::Vector2 p) { events.push_back(fmt::format("begin {}", p.x)); };
  im.onTouchMove = [&](engine::Vector2 p) { events.push_back(fmt::format("move {}", p.x)); };
  // onTouchEnd left unset: skipped.
  Step();
  InputManager::isMobile() = true;
  engine::Input::PushTouch(engine::TouchPhase::Began, {10, 0});
  Step();
  Step();  // stationary: nothing
  engine::Input::PushTouch(engine::TouchPhase::Moved, {20, 0});
  Step();
  engine::Input::PushTouch(engine::TouchPhase::Ended, {20, 0});
  Step();
  InputManager::isMobile() = false;
  engine::Input::PushMousePosition({5, 0});
  engine::Input::PushMouseButton(0, true);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"begin 10", "move 20", "begin 5", "move 5"}));
}

}  // namespace

namespace {

// Runners with the real part catalogue: slots replace each other, and the
// animation speed follows the best match.
class RealBodyTest : public runner_test::RunnerTest {
 protected:
  Vavuvirarudo* MakeRunner() {
    std::string parts;
    for (int i = 0; i < body::kMergePartNameCount; ++i)
      parts +=
          fmt::format("{}\"Prefabs/Parts/{}\"", i ? ", " : "", body::PartNameText(static_cast<body::MergePartName>(i)));
    Build(fmt::format(R"({{"name": "Catalogue", "components": [{{"type": "VavuvirarudoCfg", "_arrAllParts": [{}]}}]}})",
                      parts));
    engine::SceneObject* o = Build(RunnerJson());
    Step(3);
    return o->GetComponent<Vavuvirarudo>();
  }
  static std::vector<float> AnimatorSpeeds(Vavuvirarudo* r) {
    std::vector<float> out;
    for (auto* a : r->combiner()->sceneObject().GetComponentsInChildren<engine::Animator>()) out.push_back(a->speed);
    return out;
  }
};

TEST_F(RealBodyTest, StartsHumanAndAReplacingPartTakesTheBonusAway) {
  Vavuvirarudo* r = MakeRunner();
  body::VavuvirarudoCombiner* b = r->combiner();
  ASSERT_TRUE(b->body && b->legs && b->arms && b->head);
  EXPECT_EQ(b->arms->sceneObject().name, "Human_Arms");
  r->ChangeBuff(engine::Resources::Load<ZoomBuff>("Buffs/Climb"));
  EXPECT_FLOAT_EQ(r->mover()->speed, 3.5f);
  r->ChangePart(body::MergePartName::Monkey_Arms);
  EXPECT_FLOAT_EQ(r->mover()->speed, 8.5f);  // 0.35 b + 0.5 b
  EXPECT_EQ(b->arms->sceneObject().name, "Monkey_Arms");
  for (float s : AnimatorSpeeds(r)) EXPECT_FLOAT_EQ(s, 4.0f);  // climbing with a best match
  // Frog arms take the arms slot: the monkey arms leave and the bonus goes.
  r->ChangePart(body::MergePartName::Frog_Arms);
  EXPECT_FLOAT_EQ(r->mover()->speed, 3.5f);
  for (float s : AnimatorSpeeds(r)) EXPECT_FLOAT_EQ(s, 1.0f);
  // A run buff with cheetah legs: 1.5 times the animation rate.
  r->ChangePart(body::MergePartName::Cheetah_Legs);
  r->ChangeBuff(engine::Resources::Load<ZoomBuff>("Buffs/Run"));
  EXPECT_FLOAT_EQ(r->mover()->speed, 15.0f);
  for (float s : AnimatorSpeeds(r)) EXPECT_FLOAT_EQ(s, 1.5f);
  EXPECT_EQ(_log->Count(engine::LogLevel::Error), 0);
}

}  // namespace
