// The looks that tell runners apart, on the game's own runner templates: each
// runner's colour, the torso that wears it, and the player's markers.

#include <algorithm>
#include <cmath>
#include <functional>

#include "RunnerFixture.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/SkinnedMeshRenderer.h"
#include "game/body/MergePartName.h"
#include "game/runner/BuffData.h"
#include "game/runner/RunnerLook.h"
#include "game/runner/Vavuvirarudo.h"

using namespace runner;

namespace {

float Distance(const engine::Color& a, const engine::Color& b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

class RunnerLookTest : public runner_test::RunnerTest {};

}  // namespace

TEST_F(RunnerLookTest, EveryRunnerWearsItsOwnColourAndOnlyThePlayerIsMarked) {
  Build(R"({"name": "Catalogue", "components": [{"type": "VavuvirarudoCfg", "_arrAllParts": [
      "Prefabs/Parts/Human_Body", "Prefabs/Parts/Human_Head", "Prefabs/Parts/Human_Arms",
      "Prefabs/Parts/Human_Legs"]}]})");
  auto tpl = engine::Resources::Load<engine::Template>("Prefabs/Runners/Runners");
  ASSERT_TRUE(tpl);
  engine::SceneObject* runners = engine::Instantiate(tpl);
  Step();
  Step();

  std::vector<RunnerLook*> looks;
  runners->GetComponentsInChildren(looks);
  ASSERT_EQ(looks.size(), 5u);
  RunnerLook* player = nullptr;
  for (RunnerLook* l : looks) {
    auto* r = l->sceneObject().GetComponent<Vavuvirarudo>();
    ASSERT_NE(r, nullptr);
    const bool isPlayer = r->velTag == VelTags::PLAYER;
    if (isPlayer) player = l;
    EXPECT_EQ(l->marker, isPlayer) << l->sceneObject().name;
    EXPECT_EQ(l->transform().Find("Marker") != nullptr, isPlayer) << l->sceneObject().name;
    EXPECT_EQ(l->arrow() != nullptr, isPlayer) << l->sceneObject().name;
    EXPECT_NE(l->transform().Find("Shadow"), nullptr) << l->sceneObject().name;
    // The torso took the colour, on its own material: the shared one stays plain.
    engine::SkinnedMeshRenderer* torso = l->tintedRenderer();
    ASSERT_NE(torso, nullptr) << l->sceneObject().name;
    EXPECT_EQ(torso->sceneObject().name, RunnerLook::kTintedPart);
    EXPECT_TRUE(torso->hasInstanceMaterial());
    EXPECT_EQ(torso->sharedMaterial()->color(), l->tint);
  }
  ASSERT_NE(player, nullptr);
  // Apart enough to be told at a glance: the player from every rival, and the rivals from each other.
  for (size_t i = 0; i < looks.size(); ++i)
    for (size_t j = i + 1; j < looks.size(); ++j) {
      const float minimum = looks[i] == player || looks[j] == player ? 0.45f : 0.25f;
      EXPECT_GT(Distance(looks[i]->tint, looks[j]->tint), minimum)
          << looks[i]->sceneObject().name << " and " << looks[j]->sceneObject().name;
    }
}

TEST(RunnerLookMeshes, MarkerShapesAreWellFormed) {
  for (const auto& mesh : {RunnerLook::RingMesh(0.5f, 0.7f, 24), RunnerLook::ArrowMesh(0.2f, 0.4f, 12)}) {
    std::string problem;
    EXPECT_TRUE(mesh->Validate(&problem)) << problem;
    EXPECT_FALSE(mesh->submeshes[0].empty());
  }
  // The ring lies flat between its radii.
  auto ring = RunnerLook::RingMesh(0.5f, 0.7f, 24);
  for (const auto& v : ring->vertices) {
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    const float r = std::hypot(v.x, v.z);
    EXPECT_TRUE(std::abs(r - 0.5f) < 1e-4f || std::abs(r - 0.7f) < 1e-4f) << r;
  }
  // The arrow points down: its tip at the origin, everything else above it.
  auto arrow = RunnerLook::ArrowMesh(0.2f, 0.4f, 12);
  EXPECT_FLOAT_EQ(arrow->boundsMin().y, 0.0f);
  EXPECT_FLOAT_EQ(arrow->boundsMax().y, 0.4f);
  // The blob is dark throughout, opaque in the middle and clear at the rim.
  auto blob = RunnerLook::BlobTexture(32);
  EXPECT_GT(blob->GetPixel32(16, 16).a, 240);
  EXPECT_EQ(blob->GetPixel32(0, 0).a, 0);
  EXPECT_EQ(blob->GetPixel32(16, 16).r, 0);
}

// Parts on the game's own templates, assembled on the player's runner (facing
// +z): the tail hangs behind the hips, the fin stands above the spine, folded
// wings lie flat on the back; in flight the wings spread level with the back
// and the arms lie along the flanks instead of sticking out beside them.
TEST_F(RunnerLookTest, AttachedPartsSitBehindAndAboveTheSpine) {
  Build(R"({"name": "Catalogue", "components": [{"type": "VavuvirarudoCfg", "_arrAllParts": [
      "Prefabs/Parts/Human_Body", "Prefabs/Parts/Human_Head", "Prefabs/Parts/Human_Arms",
      "Prefabs/Parts/Human_Legs", "Prefabs/Parts/Crocodile_Tail", "Prefabs/Parts/Shark_Fin",
      "Prefabs/Parts/Eagle_Wings"]}]})");
  engine::SceneObject* o = engine::Instantiate(engine::Resources::Load<engine::Template>("Prefabs/Runners/Player"));
  ASSERT_NE(o, nullptr);
  Step();
  auto* r = o->GetComponent<Vavuvirarudo>();
  for (auto p : {body::MergePartName::Crocodile_Tail, body::MergePartName::Shark_Fin, body::MergePartName::Eagle_Wings})
    r->ChangePart(p);
  for (int i = 0; i < 30; ++i) Step();
  auto bone = [&](const char* name) -> engine::Transform* {
    std::vector<engine::Transform*> all;
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
      if (t.sceneObject().name == name && t.sceneObject().activeInHierarchy()) all.push_back(&t);
      for (auto& c : t.children()) walk(c->transform());
    };
    walk(o->transform());
    EXPECT_FALSE(all.empty()) << name;
    return all.empty() ? nullptr : all.front();
  };
  auto find = [&](const char* name) {
    engine::Transform* t = bone(name);
    return t ? t->position() : engine::Vector3(0);
  };
  const engine::Vector3 hips = find("Hips"), chest = find("Chest");
  const engine::Vector3 tailTip = find("Tail3"), fin = find("Fin"), wingTip = find("WingTip_L");
  // Behind the hips, not beside them.
  EXPECT_LT(tailTip.z, hips.z - 0.4f);
  EXPECT_LT(std::abs(tailTip.x - hips.x), 0.25f);
  // Above and behind the spine.
  EXPECT_GT(fin.y, chest.y - 0.3f);
  EXPECT_LT(fin.z, chest.z);
  // Folded wings lie on the back: they run down from the shoulders, behind
  // the chest and within the width of the body, not over the head or out to the side.
  const engine::Vector3 wingRoot = find("Wing_L");
  EXPECT_LT(wingTip.z, chest.z + 0.05f);
  EXPECT_LT(wingTip.y, wingRoot.y - 0.35f);  // the wing's wrist; the feathers reach on below it
  EXPECT_LT(std::abs(wingTip.x - chest.x), 0.45f);

  // Flying: in the chest's own frame the wings' wrists are far out along x
  // (beyond the shoulders at 0.3), while the hands stay near the flanks.
  r->ChangeBuff(engine::Resources::Load<ZoomBuff>("Buffs/FlyGlide"));
  for (int i = 0; i < 40; ++i) Step();
  engine::Transform* chestBone = bone("Chest");
  ASSERT_NE(chestBone, nullptr);
  auto local = [&](const char* name) { return chestBone->InverseTransformPoint(find(name)); };
  for (const char* tip : {"WingTip_L", "WingTip_R"}) EXPECT_GT(std::abs(local(tip).x), 0.45f) << tip;
  for (const char* hand : {"Hand_L", "Hand_R"}) {
    const engine::Vector3 h = local(hand);
    EXPECT_LT(std::abs(h.x), 0.4f) << hand << " sticks out beside the wings";
    EXPECT_LT(h.y, 0.0f) << hand << " is not along the body";
  }
}
