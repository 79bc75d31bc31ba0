// Trigger volumes: one enter per overlap begin, on both sides.

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Moves box and sphere colliders about and counts the enter callbacks that physics steps deliver.
// A Counter sits beside the collider on the objects under test, so either side of a pair can be
// asked. Moving, resizing or enabling changes no count until the next Physics call, and counts add
// up over a whole test, so later expectations include earlier enters.
class Counter : public Behaviour {
 public:
  int enters = 0;
  std::string lastOther;
  void OnTriggerEnter(Collider& other) override {
    ++enters;
    lastOther = other.sceneObject().name;
  }
};

class TriggerTest : public EngineTest {
 protected:
  SceneObject* MakeBox(const char* name, Vector3 pos, bool trigger) {
    auto* o = SceneObject::Create(name);
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>()->isTrigger = trigger;
    o->AddComponent<Counter>();
    return o;
  }
  // The object must carry a Counter, as the pointer is used unchecked.
  static int Enters(SceneObject* o) { return o->GetComponent<Counter>()->enters; }
  void Physics() { Step(1, 0.02f); }
};

TEST_F(TriggerTest, EnterOncePerBeginOnBothSidesAndAgainAfterLeaving) {
  auto* door = MakeBox("Door", {0, 0, 10}, true);
  auto* runner = MakeBox("Runner", {0, 0, 0}, false);
  Physics();
  EXPECT_EQ(Enters(door), 0);
  runner->transform().SetPosition({0, 0, 9.5f});
  Physics();
  // A second step in unbroken overlap must not count again.
  Physics();
  EXPECT_EQ(Enters(door), 1);
  EXPECT_EQ(Enters(runner), 1);
  EXPECT_EQ(door->GetComponent<Counter>()->lastOther, "Runner");
  EXPECT_EQ(runner->GetComponent<Counter>()->lastOther, "Door");
  runner->transform().SetPosition({0, 0, 20});
  // This step sees the boxes apart and ends the overlap, so coming back is a new one and the count
  // reaches 2.
  Physics();
  runner->transform().SetPosition({0, 0, 10});
  Physics();
  EXPECT_EQ(Enters(runner), 2);
}

TEST_F(TriggerTest, NeverWhileDisabledAndBeginsAnewWhenEnabledInside) {
  auto* door = MakeBox("Door", {0, 0, 0}, true);
  auto* runner = MakeBox("Runner", {0, 0, 20}, false);
  runner->GetComponent<BoxCollider>()->SetEnabled(false);
  runner->transform().SetPosition({0, 0, 0});
  Physics();
  EXPECT_EQ(Enters(door), 0);
  runner->GetComponent<BoxCollider>()->SetEnabled(true);
  Physics();
  EXPECT_EQ(Enters(door), 1);
  door->SetActive(false);
  Physics();
  door->SetActive(true);
  Physics();
  // The first enter came when the runner's collider was enabled inside the door, the second after
  // the door was off for one step and on again.
  EXPECT_EQ(Enters(runner), 2);
}

TEST_F(TriggerTest, TwoSolidCollidersDoNotTrigger) {
  auto* a = MakeBox("A", {0, 0, 0}, false);
  // Half a unit apart is contact for such boxes, as the first test shows with 9.5 against 10, so
  // only the missing trigger flag keeps the count at 0.
  MakeBox("B", {0.5f, 0, 0}, false);
  Physics();
  EXPECT_EQ(Enters(a), 0);
}

TEST_F(TriggerTest, ScaledRotatedBoxAndSphereShapes) {
  // A long thin wall rotated 90 degrees about y spans x in [-5, 5].
  auto* wall = SceneObject::Create("Wall");
  wall->transform().SetEulerAngles({0, 90, 0});
  auto* box = wall->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {0.2f, 1, 10};
  wall->AddComponent<Counter>();
  auto* ball = SceneObject::Create("Ball");
  ball->transform().SetLocalScale({2, 2, 2});
  ball->AddComponent<SphereCollider>()->radius = 0.5f;  // world radius 1
  ball->AddComponent<Counter>();
  // Turned, the wall's face lies at z = 0.1, so the ball's centre is 0.95 away, less than its
  // radius of 1. Unturned, the wall would be far from x = 4.5.
  ball->transform().SetPosition({4.5f, 0, 1.05f});
  Physics();
  EXPECT_EQ(Enters(wall), 1);
  // 1.5 past the wall's end at x = 5, which ends the contact before the near miss is tried.
  ball->transform().SetPosition({6.5f, 0, 0});
  Physics();
  ball->transform().SetPosition({0, 0, 1.2f});  // 1.1 from the wall's face: no contact
  Physics();
  EXPECT_EQ(Enters(wall), 1);
}

TEST_F(TriggerTest, ResizedOrCarriedVolumeIsSeenAtTheNextStep) {
  // Resting shapes are reused between steps: a change of size or of an
  // ancestor's placement must still reach the next step.
  auto* door = MakeBox("Door", {0, 0, 3}, true);
  auto* runner = MakeBox("Runner", {0, 0, 0}, false);
  Physics();
  door->GetComponent<BoxCollider>()->size = {1, 1, 5};  // now reaches z = 0.5
  Physics();
  EXPECT_EQ(Enters(door), 1);
  // Takes the door away so that it adds nothing to the runner's count below.
  door->transform().SetPosition({0, 0, 100});

  auto* carrier = SceneObject::Create("Carrier");
  carrier->transform().SetPosition({0, 0, 30});
  auto* gate = MakeBox("Gate", {0, 0, 30}, true);
  // Keeps the gate's world position, so its offset from the carrier is zero.
  gate->transform().SetParent(&carrier->transform());
  Physics();
  carrier->transform().SetPosition({0, 0, 0});  // the gate comes along onto the runner
  Physics();
  EXPECT_EQ(Enters(gate), 1);
  // One enter from the door and one from the gate.
  EXPECT_EQ(Enters(runner), 2);
}

}  // namespace
