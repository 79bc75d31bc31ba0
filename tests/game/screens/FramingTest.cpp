// What the player sees during a race, headless on the manual clock at the
// portrait shapes phones come in: the HUD never covers a door row ahead, and
// the camera keeps the player's runner in the middle third of the screen.

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Draw2D.h"
#include "engine/Scene.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/runner/VavuvirarudoPartDoor.h"
#include "game/runner/VelTagger.h"
#include "game/screens/GamingWindow.h"
#include "game/screens/SettleWindow.h"
#include "support/UIFixture.h"
#include "toolkit/UIComponent.h"

namespace {

struct Box {
  float x0, y0, x1, y1;  // screen pixels, y up
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Every shown leaf of the race screen, in screen pixels.
void HudBoxes(const toolkit::UIObject& o, std::vector<Box>& out) {
  if (!o.visible() || o.alpha() <= 0.01f) return;
  if (auto* c = dynamic_cast<const toolkit::UIComponent*>(&o)) {
    for (const toolkit::UIObject* child : c->children()) HudBoxes(*child, out);
    return;
  }
  if (o.width() <= 0 || o.height() <= 0) return;
  const engine::Vector2 a = engine::Draw2D::ScreenFromDesign(o.LocalToGlobal({0, 0}));
  const engine::Vector2 b = engine::Draw2D::ScreenFromDesign(o.LocalToGlobal({o.width(), o.height()}));
  out.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
}

// A door's frame (2.2 wide, 3.3 high) as it shows on screen.
Box DoorBox(const engine::Camera& cam, const engine::Vector3& p, engine::Vector2 size) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (float dx : {-1.2f, 1.2f})
    for (float y : {0.0f, 3.3f}) {
      const engine::Vector3 s = cam.WorldToScreenPoint(p + engine::Vector3(dx, y, 0), size);
      b = {std::min(b.x0, s.x), std::min(b.y0, s.y), std::max(b.x1, s.x), std::max(b.y1, s.y)};
    }
  return b;
}

// About five seconds ahead at the base speed: the row the player is choosing
// from, and the next one coming into view.
constexpr float kDecisionDistance = 40.0f;

class FramingTest : public testing_support::UIGameTest, public testing::WithParamInterface<int> {};

}  // namespace

TEST_P(FramingTest, HudLeavesTheDoorRowsFreeAndThePlayerStaysInTheMiddleThird) {
  const int width = 720, height = GetParam();
  // As a backend of that size sets them.
  engine::Screen::SetSize(width, height, 320);
  engine::Draw2D::SetSurfaceSize(width, height);
  ASSERT_TRUE(_engine->LoadSceneNow("Preload"));
  for (int i = 0; i < 200 && !screens::GamingWindow::inst(); ++i) Step();
  ASSERT_NE(screens::GamingWindow::inst(), nullptr);
  engine::SceneObject* bot = engine::SceneObject::Create("Bot");
  bot->AddComponent<runner::AutoPilot>();
  runner::VavuvirarudoManager* m = runner::VavuvirarudoManager::inst();
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 60 && !m->raceStarted(); ++i) Step();
  ASSERT_TRUE(m->raceStarted());

  const engine::Vector2 size(static_cast<float>(width), static_cast<float>(height));
  int rowsSeen = 0, framesChecked = 0;
  for (int frame = 0; frame < 60 * 60 && !screens::SettleWindow::inst(); ++frame) {
    Step();
    if (frame % 6 != 0) continue;
    const engine::Camera* cam = engine::Camera::main();
    screens::GamingWindow* gaming = screens::GamingWindow::inst();
    if (!cam || !gaming || !gaming->contentPane()) continue;
    runner::Vavuvirarudo* player = nullptr;
    for (auto& r : m->franks())
      if (r && r->velTag == runner::VelTags::PLAYER) player = r.Get();
    if (!player || player->hasFallen()) continue;
    const engine::Vector3 pos = player->transform().position();

    const float px = cam->WorldToScreenPoint(pos + engine::Vector3(0, 1, 0), size).x;
    EXPECT_GT(px, width / 3.0f) << "frame " << frame << " at z " << pos.z;
    EXPECT_LT(px, width * 2 / 3.0f) << "frame " << frame << " at z " << pos.z;
    ++framesChecked;

    std::vector<Box> hud;
    HudBoxes(*gaming->contentPane(), hud);
    // The doors the player decides on: ahead, on the runner's level, within reach of the decision.
    for (auto& d : runner::VavuvirarudoPartDoor::allDoors()) {
      if (!d) continue;
      const engine::Vector3 p = d->position();
      if (p.z < pos.z + 2 || p.z > pos.z + kDecisionDistance || std::abs(p.y - pos.y) > 3) continue;
      ++rowsSeen;
      const Box door = DoorBox(*cam, p, size);
      // The whole door shows, in the upper half once it is the row to choose from.
      EXPECT_GE(door.x0, 0.0f) << fmt::format("frame {}: door at ({}, {}) is cut off", frame, p.x, p.z);
      EXPECT_LE(door.x1, size.x) << fmt::format("frame {}: door at ({}, {}) is cut off", frame, p.x, p.z);
      EXPECT_LE(door.y1, size.y);
      if (p.z > pos.z + 12) {
        EXPECT_GT(door.y0, size.y / 2) << fmt::format("frame {}: door at z {}", frame, p.z);
      }
      for (const Box& h : hud)
        EXPECT_FALSE(h.Overlaps(door)) << fmt::format(
            "frame {} (runner at z {:.1f}): HUD ({:.0f},{:.0f})-({:.0f},{:.0f}) covers the door at ({}, {}, {})", frame,
            pos.z, h.x0, h.y0, h.x1, h.y1, p.x, p.y, p.z);
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(rowsSeen, 0);
  EXPECT_GT(framesChecked, 100);
}

// 9:16, 9:19.5 and 9:21 at the design width.
INSTANTIATE_TEST_SUITE_P(PortraitShapes, FramingTest, testing::Values(1280, 1560, 1680));
