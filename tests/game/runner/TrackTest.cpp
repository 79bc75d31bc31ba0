#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "RunnerFixture.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Sleep.h"
#include "game/runner/CamFollower.h"
#include "game/runner/DoorFader.h"
#include "game/runner/RoadMaker.h"
#include "game/runner/TargetCompass.h"
#include "game/runner/TrackEffects.h"
#include "game/runner/TrackRest.h"
#include "game/runner/VavuvirarudoPartDoor.h"

using namespace runner;
using engine::Vector3;

namespace {

class TrackTest : public runner_test::RunnerTest {
 protected:
  // The doubled braces are fmt's escape for literal JSON braces; the three single pairs take the
  // position.
  engine::SceneObject* Door(float x, float y, float z) {
    return Build(fmt::format(R"({{"name": "Door", "transform": {{"position": [{}, {}, {}]}}, "components": [
        {{"type": "VavuvirarudoPartDoor", "buffData": "Buffs/Part_Eagle_Wings"}},
        {{"type": "BoxCollider", "isTrigger": true}}]}})",
                             x, y, z));
  }
};

TEST_F(TrackTest, DoorChoiceGoesByHeightThenAheadWithRandomTies) {
  engine::SceneObject* low = Door(0, 0, 5);
  engine::SceneObject* behind = Door(2, -1, -5);
  engine::SceneObject* high = Door(0, 6, 50);
  engine::SceneObject* tieA = Door(-2.5f, 0, 20);
  engine::SceneObject* tieB = Door(2.5f, 0, 20);
  Step();
  // The list is static, so an exact count also fails if a door from another test were still in it.
  ASSERT_EQ(VavuvirarudoPartDoor::allDoors().size(), 5u);
  // The lowest door is behind the runner: skipped. Among the doors of height
  // 0 at or ahead, every one comes first sometimes.
  std::map<engine::Transform*, int> picks;
  // Three doors tie at height 0, so 200 even draws give each about 67; the bound of 10 below
  // leaves wide room for chance.
  for (int i = 0; i < 200; ++i) picks[AIAutoDoorCompass::FetchNearFlatDoors(0.0f)]++;
  // count() is used here because operator[] would insert the door into the map.
  EXPECT_EQ(picks.count(&behind->transform()), 0u);
  EXPECT_EQ(picks.count(&high->transform()), 0u);
  // A door that was not picked reads as 0 through operator[] and fails the bound.
  for (auto* d : {low, tieA, tieB}) EXPECT_GT(picks[&d->transform()], 10) << d->transform().position().x;
  // Past the flat doors only the high one is left; past it, none.
  EXPECT_EQ(AIAutoDoorCompass::FetchNearFlatDoors(21.0f), &high->transform());
  // The high door stands at z 50, so a runner at 51 has nothing at or ahead of it.
  EXPECT_EQ(AIAutoDoorCompass::FetchNearFlatDoors(51.0f), nullptr);
  // A destroyed door leaves the list at the end of the frame.
  engine::Destroy(high);
  Step();
  EXPECT_EQ(VavuvirarudoPartDoor::allDoors().size(), 4u);
  EXPECT_EQ(AIAutoDoorCompass::FetchNearFlatDoors(21.0f), nullptr);
}

TEST_F(TrackTest, DoorWithoutPartDataIsReportedAndPlayerHitHidesDecorations) {
  engine::SceneObject* d = Build(R"({"name": "Door", "components": [
      {"type": "VavuvirarudoPartDoor", "_arrHideAfterPass": ["#Sign"]},
      {"type": "BoxCollider", "isTrigger": true}],
    "children": [{"name": "Sign"}]})");
  Step();
  EXPECT_TRUE(_log->Contains("VavuvirarudoPartDoor: door 'Door' has no part data (buffData)", engine::LogLevel::Error));
  // The template sets no tag, so this one has to come from the door component.
  EXPECT_EQ(d->tag, "PART_BUFF");
  // Called directly, so no collider contact is needed. Only the listed child goes inactive; the
  // door object itself must stay active.
  d->GetComponent<VavuvirarudoPartDoor>()->OnHit();
  EXPECT_FALSE(d->transform().Find("Sign")->sceneObject().activeSelf());
  EXPECT_TRUE(d->activeSelf());
}

TEST_F(TrackTest, DoorStyleDressesFrameAndInsideAndTheIconGetsItsOwnMaterial) {
  const char* door = R"({"name": "Door", "components": [
      {"type": "VavuvirarudoPartDoor", "buffData": "Buffs/Part_Rhino_Head", "_styleDoor": "DoorStyles/Red",
       "_iconRender": "#Icon:MeshRenderer", "_arrBorders": ["#Left:MeshRenderer", "#Right:MeshRenderer"],
       "_innr": "#Inner:MeshRenderer"},
      {"type": "BoxCollider", "isTrigger": true}],
    "children": [
      {"name": "Left", "components": [{"type": "MeshRenderer", "mesh": "Meshes/Cube"}]},
      {"name": "Right", "components": [{"type": "MeshRenderer", "mesh": "Meshes/Cube"}]},
      {"name": "Inner", "components": [{"type": "MeshRenderer", "mesh": "Meshes/Quad"}]},
      {"name": "Icon", "components": [{"type": "MeshRenderer", "mesh": "Meshes/Quad",
                                        "material": "Materials/TrackDoorIcon"}]}]})";
  engine::SceneObject* a = Build(door);
  // A second door from the same text, so that two icons starting from one shared material can be
  // compared.
  engine::SceneObject* b = Build(door);
  Step();
  auto* style = a->GetComponent<VavuvirarudoPartDoor>()->_styleDoor.get();
  // Stops the test here if the style or either of its materials did not load, since two missing
  // materials would compare equal to undressed renderers below.
  ASSERT_TRUE(style && style->matBorder && style->matInternal);
  auto renderer = [](engine::SceneObject* o, const char* child) {
    return o->transform().Find(child)->sceneObject().GetComponent<engine::MeshRenderer>();
  };
  EXPECT_EQ(renderer(a, "Left")->sharedMaterial(), style->matBorder);
  EXPECT_EQ(renderer(a, "Right")->sharedMaterial(), style->matBorder);
  EXPECT_EQ(renderer(a, "Inner")->sharedMaterial(), style->matInternal);
  // Each door's icon is drawn through a material of its own.
  EXPECT_TRUE(renderer(a, "Icon")->hasInstanceMaterial());
  EXPECT_NE(renderer(a, "Icon")->sharedMaterial(), renderer(b, "Icon")->sharedMaterial());
  // The icon's own material must still show the picture of the part that the door gives.
  EXPECT_EQ(renderer(a, "Icon")->sharedMaterial()->mainTexture(),
            a->GetComponent<VavuvirarudoPartDoor>()->buffData->texIcon);

  // A style without an inside material dresses the frame only.
  auto frameOnly = std::make_shared<DoorStyle>();
  frameOnly->matBorder = style->matBorder;
  engine::SceneObject* c = Build(door);
  // Swapped before the door's first frame, because dressing happens during Step. Had Build already
  // applied the Red style, Inner would hold that style's inside material and the null check below
  // would fail.
  c->GetComponent<VavuvirarudoPartDoor>()->_styleDoor = frameOnly;
  Step();
  EXPECT_EQ(renderer(c, "Left")->sharedMaterial(), style->matBorder);
  // The template gives Inner no material, so null means it was left untouched.
  EXPECT_EQ(renderer(c, "Inner")->sharedMaterial(), nullptr);
}

TEST_F(TrackTest, PassedDoorFadesThroughCopiesMadeAheadAndLeavesTheSharedMaterialsAlone) {
  engine::SceneObject* door = Build(R"({"name": "Door", "transform": {"position": [0, 0, 10]}, "components": [
      {"type": "VavuvirarudoPartDoor", "buffData": "Buffs/Part_Rhino_Head", "_styleDoor": "DoorStyles/Red",
       "_iconRender": "#Icon:MeshRenderer", "_arrBorders": ["#Left:MeshRenderer"]},
      {"type": "DoorFader", "fadeDistance": 2, "minAlpha": 0.2}],
    "children": [
      {"name": "Left", "components": [{"type": "MeshRenderer", "mesh": "Meshes/Cube"}]},
      {"name": "Icon", "components": [{"type": "MeshRenderer", "mesh": "Meshes/Quad",
                                        "material": "Materials/TrackDoorIcon"}]}]})");
  engine::SceneObject* cam = Build(R"({"name": "Cam", "components": [{"type": "CamFollower"}]})");
  engine::SceneObject* player = Build(R"({"name": "P"})");
  // The door's template names no runner; the camera follower is the only place in this scene where
  // the player is set.
  cam->GetComponent<CamFollower>()->player = player->transform();
  auto renderer = [&](const char* child) {
    return door->transform().Find(child)->sceneObject().GetComponent<engine::MeshRenderer>();
  };
  Step(2);
  const auto border = door->GetComponent<VavuvirarudoPartDoor>()->_styleDoor->matBorder;
  // Shader and alpha are copied by value before the fade. The border material is shared, so
  // reading it only afterwards would compare it with itself and miss a change.
  const std::string borderShader = border->shader();
  const float borderAlpha = border->color().a;
  const auto icon = renderer("Icon")->sharedMaterial();
  // Ahead of the runner the door draws as dressed.
  EXPECT_EQ(renderer("Left")->sharedMaterial(), border);
  EXPECT_FALSE(renderer("Left")->hasInstanceMaterial());

  // The door is at z 10 and fadeDistance is 2, so z 11 is one unit past it, a progress of 0.5.
  player->transform().SetPosition({0, 0, 11});  // half way through the fade
  Step();
  auto left = renderer("Left")->sharedMaterial();
  EXPECT_NE(left, border);
  EXPECT_TRUE(renderer("Left")->hasInstanceMaterial());
  EXPECT_EQ(left->shader(), DoorFader::kFadeShader);
  // Half way from 1 down to minAlpha 0.2 is 0.6. The factor multiplies the alpha the material
  // already had, so a border that is translucent from the start keeps its proportion.
  EXPECT_NEAR(left->color().a, 0.6f * borderAlpha, 1e-5f);
  EXPECT_EQ(renderer("Icon")->sharedMaterial(), icon);  // the icon fades its own copy
  EXPECT_EQ(border->shader(), borderShader);
  EXPECT_EQ(border->color().a, borderAlpha);

  player->transform().SetPosition({0, 0, 30});
  Step();
  // The same pointer as in the middle of the fade: the copy is changed in place and not replaced
  // from frame to frame.
  EXPECT_EQ(renderer("Left")->sharedMaterial(), left);
  // Twenty units past the door is ten times the fade distance, so the factor is held at minAlpha
  // and does not run on below zero.
  EXPECT_NEAR(left->color().a, 0.2f * borderAlpha, 1e-5f);
}

// Segments of a known size; the cliff rises by its own height.
std::shared_ptr<RoadData> Road(std::shared_ptr<engine::Template> prefab, ROAD_TYPE type, Vector3 size) {
  auto r = std::make_shared<RoadData>();
  r->prefab = std::move(prefab);
  r->type = type;
  r->size = size;
  return r;
}

TEST_F(TrackTest, RoadLayoutChainsSizesAndRaisesCliffs) {
  auto seg = Parse(R"({"name": "Seg"})");
  // The root is moved to z 100 so that local and world positions differ; the expected values hold
  // only relative to the root.
  engine::SceneObject* root = Build(R"({"name": "Road", "transform": {"position": [0, 0, 100]},
      "components": [{"type": "RoadMaker", "rootRoad": "#"}]})");
  auto* maker = root->GetComponent<RoadMaker>();
  struct Case {
    std::vector<std::shared_ptr<RoadData>> roads;
    std::vector<Vector3> expected;  // local positions
  };
  // A segment starts where the sizes before it add up to. In the first case the pool starts at z
  // 20 and its size (1, -1, 30) puts the end piece at (1, -1, 50). A cliff also takes its own
  // height at once: it sits at y 6, and the run after it stays at y 6, not 12, at z 20 + 24 = 44.
  const std::vector<Case> cases = {
      {{Road(seg, ROAD_TYPE::RUN, {0, 0, 20}), Road(seg, ROAD_TYPE::POOL, {1, -1, 30}),
        Road(seg, ROAD_TYPE::END, {0, 0, 10})},
       {{0, 0, 0}, {0, 0, 20}, {1, -1, 50}}},
      {{Road(seg, ROAD_TYPE::RUN, {0, 0, 20}), Road(seg, ROAD_TYPE::CLIF, {0, 6, 24}),
        Road(seg, ROAD_TYPE::RUN, {0, 0, 10})},
       {{0, 0, 0}, {0, 6, 20}, {0, 6, 44}}},
  };
  for (const auto& c : cases) {
    maker->lstRoads = c.roads;
    maker->GenerateRoad();
    // placed() holds the latest run only: the second case must find three entries, not six. The
    // assert also keeps the loop below from indexing past the end.
    ASSERT_EQ(maker->placed().size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(maker->placed()[i]->localPosition(), c.expected[i]) << i;
      EXPECT_EQ(maker->placed()[i]->sceneObject().name, "Seg");
    }
  }
  // Earlier runs are not removed.
  EXPECT_EQ(root->transform().childCount(), 6);
}

TEST_F(TrackTest, CameraKeepsTheExactOffsetWithoutSmoothing) {
  engine::SceneObject* cam = Build(R"({"name": "Cam", "components": [{"type": "CamFollower",
      "offsetStandPos": [0, 9, -11], "offsetStandRotate": [30, 0, 0], "posZooming": [0, 1, 0],
      "rotZooming": [0, 10, 0]}]})");
  engine::SceneObject* target = Build(R"({"name": "P"})");
  auto* f = cam->GetComponent<CamFollower>();
  f->player = target->transform();
  for (float z : {0.0f, 3.0f, 40.0f}) {
    target->transform().SetPosition({1, 0, z});
    Step();
    // Both offsets add up: (0, 9, -11) plus (0, 1, 0) is (0, 10, -11), and the target's x of 1 is
    // followed too. With the target at z 40 the camera is at z 29.
    EXPECT_EQ(cam->transform().position(), Vector3(1, 10, z - 11));
  }
  // The order matters: the zoom rotation is applied within the standing rotation, so it goes on
  // the right of the product.
  const engine::Quaternion expect = engine::QuaternionFromEuler({30, 0, 0}) * engine::QuaternionFromEuler({0, 10, 0});
  // The dot product of two unit quaternions is 1 when they are equal, which allows for rounding
  // better than comparing components.
  EXPECT_NEAR(glm::dot(cam->transform().rotation(), expect), 1.0f, 1e-5f);
  // With smoothing the camera lags, then settles.
  f->smoothZoomingSpeed = 0.2f;
  // The target jumps from z 40 to 50, so the camera has to travel from 29 to 39. One frame must
  // leave it short of that, and 120 more must bring it there.
  target->transform().SetPosition({1, 0, 50});
  Step();
  EXPECT_LT(cam->transform().position().z, 39.0f);
  Step(120);
  EXPECT_NEAR(cam->transform().position().z, 39.0f, 1e-2f);
}

TEST_F(TrackTest, AtTheFinishTheCameraSwingsRoundAheadOfTheRunnerAndLooksBack) {
  engine::SceneObject* cam = Build(R"({"name": "Cam", "components": [{"type": "CamFollower",
      "offsetStandPos": [0, 12, -12.5], "offsetStandRotate": [33, 0, 0],
      "finishOffset": [-4.5, 4.8, 8], "finishLookAt": [2, 1, -8], "finishSeconds": 1}]})");
  engine::SceneObject* runner = Build(R"({"name": "P"})");
  auto* f = cam->GetComponent<CamFollower>();
  f->player = runner->transform();
  Step();
  f->StartFinishMove();
  // All the way round the camera stays off the runner's head: never nearer
  // on the level than the nearer of its two distances, while the runner runs on.
  float nearest = 1e9f;
  for (int i = 0; i < 70; ++i) {
    runner->transform().SetPosition({0, 0, 0.1f * static_cast<float>(i)});
    Step();
    const Vector3 off = cam->transform().position() - runner->transform().position();
    nearest = std::min(nearest, std::hypot(off.x, off.z));
  }
  EXPECT_GT(nearest, std::hypot(4.5f, 8.0f) - 0.01f);
  EXPECT_EQ(f->finishProgress(), 1.0f);
  const Vector3 at = runner->transform().position();
  EXPECT_NEAR(glm::distance(cam->transform().position(), at + Vector3(-4.5f, 4.8f, 8)), 0, 1e-3f);
  // It looks back down the track at the point behind the runner.
  const Vector3 look = glm::normalize(at + Vector3(2, 1, -8) - cam->transform().position());
  EXPECT_NEAR(glm::dot(cam->transform().forward(), look), 1.0f, 1e-4f);
  EXPECT_LT(cam->transform().forward().z, 0.0f);
  // The next level's runner is followed from behind again.
  engine::SceneObject* next = Build(R"({"name": "Q"})");
  f->player = next->transform();
  Step();
  EXPECT_EQ(f->finishProgress(), 0.0f);
  EXPECT_EQ(cam->transform().position(), next->transform().position() + Vector3(0, 12, -12.5f));
}

TEST_F(TrackTest, ParticlesHomeOnTheEndPointAfterTheirDelay) {
  engine::SceneObject* o = Build(R"({"name": "Fx", "components": [
      {"type": "ParticleSystem", "emissionRate": 0, "startLifetime": 2, "startSpeed": 1, "maxParticles": 8},
      {"type": "ParticleEndPosFixer", "posEnd": [10, 0, 0], "timeDelay": 0.5}]})");
  auto* ps = o->GetComponent<engine::ParticleSystem>();
  EXPECT_EQ(ps->main.simulationSpace, engine::SimulationSpace::World);
  // With emissionRate 0 this is the only particle, so index 0 means the same one throughout.
  ps->Emit(1);
  // While the previous progress is not above 0 the particle is not pulled.
  Step(20, 0.02f);
  EXPECT_NEAR(ps->particles()[0].position.x, 0.0f, 1e-4f);
  // Then its share of the way is the curve (linear here) of its progress,
  // measured at the physics step from the lifetime left before that frame
  // (the first pulled step starts a little behind, as the unpulling assumes
  // a pull that had not happened yet).
  float lastX = 0;
  // The frames add up to 1.0, 1.6 and 1.96 seconds of a 2 second life, so the particle is still
  // alive at the last check.
  for (int frames : {30, 30, 18}) {
    Step(frames, 0.02f);
    ASSERT_EQ(ps->particleCount(), 1);
    const engine::Particle& p = ps->particles()[0];
    // The pull lasts for lifetime minus delay, 2 - 0.5 = 1.5 seconds. With 1.0 second left the
    // expected x is 10 * (1 - 1.02 / 1.5) = 3.2; with 0.04 left it is 9.6, which is why the final
    // bound is 9.5 and not 10.
    EXPECT_NEAR(p.position.x, 10.0f * (1.0f - (p.remainingLifetime + 0.02f) / 1.5f), 0.15f);
    EXPECT_GT(p.position.x, lastX);
    EXPECT_NEAR(p.position.y, 0.0f, 1e-4f);
    lastX = p.position.x;
  }
  EXPECT_GT(lastX, 9.5f);
}

TEST_F(TrackTest, ParticlesStayAtTheEndOnceTheCurveReachedOne) {
  // The curve reaches 1 half way: the own position can no longer be
  // recovered, and the particle stays at the end point instead of a division by zero.
  engine::SceneObject* o = Build(R"({"name": "Fx", "components": [
      {"type": "ParticleSystem", "emissionRate": 0, "startLifetime": 1, "startSpeed": 3, "maxParticles": 4},
      {"type": "ParticleEndPosFixer", "posEnd": [0, 5, 0], "timeDelay": 0,
       "ani": [{"time": 0, "value": 0, "inTangent": 2, "outTangent": 2},
               {"time": 0.5, "value": 1, "inTangent": 2, "outTangent": 0},
               {"time": 1, "value": 1}]}]})");
  auto* ps = o->GetComponent<engine::ParticleSystem>();
  ps->Emit(1);
  // 35 frames of 0.02 are 0.7 seconds of a 1 second life, well past the key at 0.5 from which the
  // curve stays at 1.
  Step(35, 0.02f);
  ASSERT_EQ(ps->particleCount(), 1);
  const engine::Vector3 p = ps->particles()[0].position;
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  // One frame of own motion is 3 * 0.02 = 0.06, just inside the tolerance.
  EXPECT_NEAR(glm::length(p - Vector3(0, 5, 0)), 0.0f, 0.07f);  // at most one frame of own motion
  EXPECT_EQ(ps->particles()[0].angularVelocity, Vector3(0, 0, 0));
}

TEST_F(TrackTest, ParticlesWithDelayBeyondTheirLifetimeAreLeftAlone) {
  engine::SceneObject* o = Build(R"({"name": "Fx", "components": [
      {"type": "ParticleSystem", "emissionRate": 0, "startLifetime": 1, "startSpeed": 2, "maxParticles": 4},
      {"type": "ParticleEndPosFixer", "posEnd": [10, 0, 0], "timeDelay": 1.5}]})");
  auto* ps = o->GetComponent<engine::ParticleSystem>();
  ps->Emit(1);
  // Half a second of flight. The pull time, lifetime minus delay, would be 1 - 1.5 and so negative
  // here; the particle must simply fly on, 2 * 0.5 = 1 along z.
  Step(25, 0.02f);
  EXPECT_NEAR(ps->particles()[0].position.x, 0.0f, 1e-4f);
  EXPECT_NEAR(ps->particles()[0].position.z, 1.0f, 1e-3f);  // its own flight
}

TEST_F(TrackTest, FreeMoverAndBillboard) {
  Build(R"({"name": "Cam", "transform": {"euler": [30, 0, 0]}, "components": [{"type": "Camera"}]})");
  engine::SceneObject* o = Build(R"({"name": "Cloud", "components": [
      {"type": "FreeWorldMover", "speed": 2, "direction": [1, 0, 0]}, {"type": "FacingCamera"}]})");
  Step(30, 1.0f / 60);
  // 30 frames of 1/60 make half a second, and at speed 2 that is one unit along x.
  EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-4f);
  const Vector3 f = o->transform().forward();
  const Vector3 cf = engine::QuaternionFromEuler({30, 0, 0}) * Vector3(0, 0, 1);
  // The object takes the camera's viewing direction and does not turn towards the camera's
  // position, so having moved to x 1 makes no difference to the result.
  EXPECT_NEAR(glm::dot(f, cf), 1.0f, 1e-4f);
}

}  // namespace

namespace {

TEST_F(TrackTest, SectionsRestBehindTheLastRunnerAndWakeAheadOfTheFirst) {
  engine::SceneObject* level = engine::SceneObject::Create("Level");
  engine::SceneObject* road = engine::SceneObject::Create("Road", &level->transform());
  std::vector<engine::SceneObject*> sections;
  for (float z : {0.0f, 100.0f, 200.0f}) {
    engine::SceneObject* s = engine::SceneObject::Create("Section", &road->transform());
    s->transform().SetPosition({0, 0, z});
    sections.push_back(s);
  }
  TrackRest::Apply(*level, {});
  engine::SceneObject* runner = engine::SceneObject::Create("Runner");
  runner->AddComponent<engine::SleepWatcher>();
  auto sleeping = [&] {
    std::vector<bool> out;
    for (engine::SceneObject* s : sections) out.push_back(s->GetComponent<engine::SleepRegion>()->sleeping());
    return out;
  };
  // A section reaches to the next one's start.
  const struct {
    float z;
    std::vector<bool> sleeping;
  } cases[] = {
      {10, {false, true, true}},
      {100 - TrackRest::kAheadUndrawn, {false, false, true}},
      {100 + TrackRest::kBehind, {false, false, true}},
      {150, {true, false, false}},
  };
  for (const auto& c : cases) {
    runner->transform().SetPosition({0, 0, c.z});
    Step();
    EXPECT_EQ(sleeping(), c.sleeping) << c.z;
  }
}

}  // namespace
