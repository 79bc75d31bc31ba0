// The generated sounds, part icons and part meshes load through the engine's own loaders
// as the game asks for them.

#include "engine/Mesh.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerGroup.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using GeneratedContentTest = EngineTest;

TEST_F(GeneratedContentTest, EverySoundTheGameNamesLoads) {
  for (const char* name : {"Sound/button_click",  "Sound/one_min_passed", "Sound/windflower",   "Sound/windflower01",
                           "Sound/windflower02",  "Sound/windflower03",   "Sound/bgm",          "Sound/bgm_settle",
                           "Sound/tap_start",     "Sound/door_chime",     "Sound/door_roar",    "Sound/door_splash",
                           "Sound/door_flap",     "Sound/door_boing",     "Sound/door_trumpet", "Sound/part_pop",
                           "Sound/swim_splash0",  "Sound/swim_splash1",   "Sound/swim_splash2", "Sound/climb_scrape0",
                           "Sound/climb_scrape1", "Sound/punch0",         "Sound/punch1",       "Sound/fall",
                           "Sound/finish_first",  "Sound/finish_good",    "Sound/finish_late",  "Sound/window_open",
                           "Sound/window_close"}) {
    auto clip = Resources::Load<AudioClip>(name);
    // A missing clip ends the whole test here, because the lines below dereference it. The EXPECT
    // checks after it only record a failure and let the loop go on to the next name.
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->length(), 0.05f) << name;
    // The peak is the largest sample by absolute value, so swings below zero count too: samples
    // 0.1, -0.4 and 0.2 give 0.4.
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f) << name << " is silent";
    EXPECT_LE(peak, 1.0f) << name;
  }
}

TEST_F(GeneratedContentTest, EveryPartHasAnIconWithAClearBackground) {
  for (const char* part : {"Cheetah_Legs", "Crocodile_Tail", "Eagle_Wings", "Elephant_Head", "Frog_Arms",
                           "Giraffe_Head", "Human_Arms", "Human_Body", "Human_Head", "Human_Legs", "Monkey_Arms",
                           "Rabbit_Legs", "Rhino_Head", "Shark_Fin", "Turtle_Shell"}) {
    auto icon = Resources::Load<Texture>(std::string("Textures/Icons/") + part);
    ASSERT_NE(icon, nullptr) << part;
    EXPECT_EQ(icon->width(), 128);
    // The corner must be fully transparent and the middle fully opaque. An icon with a painted
    // backdrop fails the first check, and one with nothing at its centre fails the second.
    EXPECT_EQ(icon->GetPixel32(0, 0).a, 0) << part;
    EXPECT_EQ(icon->GetPixel32(64, 64).a, 255) << part;
  }
}

// Closed part meshes lose their back faces when drawn: a face wound the wrong
// way, or a hole, would let the track show through a runner.
TEST_F(GeneratedContentTest, EveryPartMeshIsClosedAndWoundOutwardWithACoarserFarStandIn) {
  // How far the faces' area vectors fail to cancel, over their total; whether
  // every face turns the way its vertices' normals point.
  auto check = [](const Mesh& m, const std::string& what) {
    // Over a closed surface the area vectors add up to zero, since each face is balanced by others
    // turned the opposite way. Take one triangle out and the sum keeps that triangle's vector,
    // reversed.
    Vector3 sum(0);
    float total = 0;
    int inward = 0;
    // Testing i + 2 against the size keeps the loop off an empty submesh, where size() - 2 would
    // wrap round to a huge unsigned number.
    for (const auto& sub : m.submeshes)
      for (size_t i = 0; i + 2 < sub.size(); i += 3) {
        const uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
        // The vector is twice the triangle's area long and its direction follows the winding:
        // (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping the last two corners gives
        // (0,0,-1).
        const Vector3 area = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        sum += area;
        total += glm::length(area);
        // Only the sign matters, so the summed normals need no scaling. A triangle with no area
        // gives 0 and is counted as inward too.
        if (glm::dot(area, m.normals[a] + m.normals[b] + m.normals[c]) <= 0) ++inward;
      }
    EXPECT_TRUE(m.closed) << what;
    EXPECT_GT(total, 0) << what;
    // The limit is relative, so the size of the mesh does not matter: a total of 50 allows a
    // leftover of less than 0.05.
    EXPECT_LT(glm::length(sum), total * 1e-3f) << what << " has a hole";
    EXPECT_EQ(inward, 0) << what << ": faces wound inward";
  };
  for (const char* part : {"Cheetah_Legs", "Crocodile_Tail", "Eagle_Wings", "Elephant_Head", "Frog_Arms",
                           "Giraffe_Head", "Human_Arms", "Human_Body", "Human_Head", "Human_Legs", "Monkey_Arms",
                           "Rabbit_Legs", "Rhino_Head", "Shark_Fin", "Turtle_Shell"}) {
    auto mesh = Resources::Load<Mesh>(std::string("Meshes/Parts/") + part);
    ASSERT_NE(mesh, nullptr) << part;
    check(*mesh, part);
    ASSERT_NE(mesh->farMesh(), nullptr) << part;
    const Mesh& far = **mesh->farMesh();
    check(far, std::string(part) + " (far)");
    // Deformed by the same bones while drawn, with about half the triangles.
    EXPECT_EQ(far.bindposes, mesh->bindposes) << part;
    // Weights run parallel to the vertices, one entry each, so a shorter list would leave some
    // vertices without bones.
    EXPECT_EQ(far.boneWeights.size(), far.vertices.size()) << part;
    // Index counts stand in for triangle counts, at three per triangle. The bound is looser than a
    // half: 3000 indices near allow at most 2249 far.
    EXPECT_LT(far.submeshes[0].size(), mesh->submeshes[0].size() * 3 / 4) << part;
  }
}

}  // namespace

namespace {

TEST_F(GeneratedContentTest, TheTwoMixerGroupsLoadWithTheirLevels) {
  auto music = Resources::Load<engine::MixerGroup>("Sound/Mixer/Music");
  auto effects = Resources::Load<engine::MixerGroup>("Sound/Mixer/Effects");
  ASSERT_NE(music, nullptr);
  ASSERT_NE(effects, nullptr);
  // 0.6 has no exact binary form, so the levels are compared within a few rounding steps rather
  // than bit for bit.
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_FLOAT_EQ(effects->gain(), 1.0f);
}

}  // namespace
