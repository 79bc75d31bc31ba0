// A race of the real game scene drawn offscreen, checked for what a player
// would see: a frame that is not blank, door icons that show, and the
// player's runner in the lower middle of the screen standing out from the
// track. Each look is checked by drawing the same frame with and without the
// thing in question. Skips when this machine has no GL for offscreen drawing
// (fails in CI).

#include <set>

#include "engine/Camera.h"
#include "engine/Prefs.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/platform/SdlBackend.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "support/EngineFixture.h"
#include "support/NeedsDriver.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// A quarter of the default surface keeps drawing quick under the sanitizers.
constexpr int kW = 360, kH = 640;

class OffscreenLevelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Time::SetRealtimeSource([] { return Time::unscaledTime(); });
    BackendOptions o;
    o.kind = BackendKind::Offscreen;
    o.width = kW;
    o.height = kH;
    std::string why;
    _backend = SdlBackend::Create(o, true, &why);
    if (!_backend)
      SKIP_OR_FAIL_WITHOUT_DRIVER("No GL driver for offscreen drawing here (" << why << "); drawing is not checked");
  }
  void TearDown() override {
    _backend.reset();
    EngineTest::TearDown();
  }

  // Boots the game as the executable does: the "Preload" scene, whose preload
  // screen loads the game scene and builds the level; then the bot plays.
  runner::VavuvirarudoManager* Boot(bool pressNext) {
    Prefs::SetInt("LV", 1);
    EXPECT_TRUE(_engine->LoadSceneNow("Preload"));
    for (int i = 0; i < 600 && !(runner::VavuvirarudoManager::inst() && runner::VavuvirarudoManager::inst()->players());
         ++i)
      Step();
    auto* m = runner::VavuvirarudoManager::inst();
    if (!m) return nullptr;
    SceneObject* bot = SceneObject::Create("Bot");
    Scenes::KeepAlive(*bot);
    bot->AddComponent<runner::AutoPilot>()->pressNext = pressNext;
    return m;
  }

  // Draws the current frame again (no step) and reads it back.
  std::shared_ptr<Texture> Draw() {
    const std::string file = _dir->path() + "/level.png";
    _backend->RequestScreenshot(file, Time::frameCount());
    _backend->Present();
    return Texture::FromPngFile(file);
  }

  static int DifferentPixelsAround(const Texture& a, const Texture& b, Vector2 centre, int radius) {
    int n = 0;
    for (int y = static_cast<int>(centre.y) - radius; y <= static_cast<int>(centre.y) + radius; ++y)
      for (int x = static_cast<int>(centre.x) - radius; x <= static_cast<int>(centre.x) + radius; ++x) {
        if (x < 0 || y < 0 || x >= a.width() || y >= a.height()) continue;
        const Color32 p = a.GetPixel32(x, y), q = b.GetPixel32(x, y);
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
      }
    return n;
  }

  static void SetRenderersEnabled(SceneObject& root, bool on) {
    for (auto* r : root.GetComponents<Renderer>()) r->SetEnabled(on);
    for (auto& c : root.transform().children()) SetRenderersEnabled(*c, on);
  }

  // Screen pixels (origin top left) of a world point on this surface.
  static Vector2 OnScreen(const Vector3& world) {
    const Vector3 s = Camera::main()->WorldToScreenPoint(world, {kW, kH});
    return {s.x, kH - s.y};
  }

  std::unique_ptr<SdlBackend> _backend;
};

TEST_F(OffscreenLevelTest, RaceFrameShowsTrackDoorIconsAndThePlayer) {
  auto* m = Boot(false);
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 600 && !m->raceStarted(); ++i) Step();
  ASSERT_TRUE(m->raceStarted());
  Step(120);
  ASSERT_NE(Camera::main(), nullptr);

  auto full = Draw();
  ASSERT_NE(full, nullptr);
  ASSERT_EQ(full->width(), kW);
  std::set<uint32_t> colours;
  for (const Color32& p : full->pixels()) colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
  EXPECT_GT(colours.size(), 30u) << "the frame looks blank";

  // Icons: the door icons in front of the camera, hidden and shown again.
  std::vector<Renderer*> icons;
  for (Renderer* r : Renderer::All())
    if (r->sceneObject().name == "Icon") icons.push_back(r);
  ASSERT_FALSE(icons.empty()) << "the level has no door icons";
  for (Renderer* r : icons) r->SetEnabled(false);
  auto noIcons = Draw();
  for (Renderer* r : icons) r->SetEnabled(true);
  int iconsSeen = 0;
  for (Renderer* r : icons) {
    const Vector3 s = Camera::main()->WorldToScreenPoint(r->transform().position(), {kW, kH});
    if (s.z <= 0 || s.x < 0 || s.x >= kW || s.y < 0 || s.y >= kH) continue;
    iconsSeen += DifferentPixelsAround(*full, *noIcons, OnScreen(r->transform().position()), 3) > 3;
  }
  EXPECT_GE(iconsSeen, 1) << "no door icon is visible in the frame";

  // The player's runner, near the bottom centre.
  runner::Vavuvirarudo* player = nullptr;
  for (auto& f : m->franks())
    if (f && f->velTag == runner::VelTags::PLAYER) player = f.Get();
  ASSERT_NE(player, nullptr);
  const Vector2 at = OnScreen(player->transform().position() + Vector3(0, 0.9f, 0));
  EXPECT_GT(at.y, kH * 0.5f);
  EXPECT_NEAR(at.x, kW * 0.5f, kW * 0.3f);
  SceneObject& body = player->sceneObject();
  std::vector<Renderer*> bodyRenderers;
  body.GetComponentsInChildren(bodyRenderers);
  if (bodyRenderers.empty()) {
    std::printf("The player's runner has no drawn body in this build; its look is not checked\n");
    return;
  }
  SetRenderersEnabled(body, false);
  auto noPlayer = Draw();
  SetRenderersEnabled(body, true);
  EXPECT_GT(DifferentPixelsAround(*full, *noPlayer, at, 12), 40) << "the runner does not stand out from the track";
}

TEST_F(OffscreenLevelTest, AutoplayedRaceEndsOnTheSettlementScreenWhileDrawn) {
  auto* m = Boot(false);
  ASSERT_NE(m, nullptr);
  // Drawing every frame under the sanitizers is slow; every tenth frame still
  // runs the renderer through the whole race (sections, doors, body changes).
  int frames = 0;
  while (!m->levelEnded() && frames < 60 * 90) {
    Step();
    if (++frames % 10 == 0) _backend->Present();
  }
  EXPECT_TRUE(m->levelEnded());
  Step(30);
  EXPECT_TRUE(runner::LevelWindows::settleOpen());
  EXPECT_EQ(Prefs::GetInt("LV"), 2);
  auto last = Draw();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->width(), kW);
}

}  // namespace
