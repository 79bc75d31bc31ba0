// The moments of a race a player should feel, in the real game scene played
// by the bot on the manual clock: a part change pops and settles back, the
// swimmers lie in the water up to the chest and splash, a win throws
// paper confetti while the camera swings round to look back at the line, the
// progress dots wear the runners' colours, the ring's blocks are knocked
// aside, and a fall tumbles, splashes into the sea and shows the "fell"
// banner until the fail panel opens.

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "game/body/MergePartName.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/CamFollower.h"
#include "game/runner/KnockBlock.h"
#include "game/runner/RunnerLook.h"
#include "game/runner/RunnerMoments.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"
#include "game/screens/FailWindow.h"
#include "game/screens/GamingWindow.h"
#include "game/ui/WindowManager.h"
#include "support/UIFixture.h"
#include "toolkit/UIController.h"

using runner::Vavuvirarudo;
using runner::VavuvirarudoManager;

namespace {

class RaceMomentsTest : public testing_support::UIGameTest {
 protected:
  VavuvirarudoManager* Boot(int level, runner::BotStrategy strategy) {
    engine::Prefs::SetInt("LV", level);
    EXPECT_TRUE(_engine->LoadSceneNow("Preload"));
    StepUntil([] { return screens::GamingWindow::inst() != nullptr; }, 600);
    engine::SceneObject* bot = engine::SceneObject::Create("Bot");
    engine::Scenes::KeepAlive(*bot);
    bot->AddComponent<runner::AutoPilot>()->strategy = strategy;
    return VavuvirarudoManager::inst();
  }

  static Vavuvirarudo* Player(VavuvirarudoManager& m) { return const_cast<Vavuvirarudo*>(m.player()); }

  // The live bursts of the level in play.
  static std::vector<engine::ParticleSystem*> Bursts(VavuvirarudoManager& m) {
    std::vector<engine::ParticleSystem*> out;
    if (!m.level()) return out;
    for (engine::ParticleSystem* ps : m.level()->GetComponentsInChildren<engine::ParticleSystem>())
      if (ps->sceneObject().name == "Burst" && ps->particleCount() > 0) out.push_back(ps);
    return out;
  }

  // The top of the pool's water under the runner; NaN when it is not over a pool.
  static float WaterTop(VavuvirarudoManager& m, const engine::Vector3& at) {
    for (engine::MeshRenderer* r : m.level()->GetComponentsInChildren<engine::MeshRenderer>()) {
      if (r->sceneObject().name != "Water") continue;
      const engine::Transform& t = r->transform();
      if (std::abs(at.z - t.position().z) < t.lossyScale().z / 2) return t.position().y + t.lossyScale().y / 2;
    }
    return NAN;
  }
};

bool SameColour(const engine::Color& a, const engine::Color& b) {
  return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

}  // namespace

TEST_F(RaceMomentsTest, LevelOnePopsAtEachPartSwimsUpToTheChestAndThrowsConfettiAtTheWin) {
  VavuvirarudoManager* m = Boot(1, runner::BotStrategy::BEST);
  ASSERT_NE(m, nullptr);
  Vavuvirarudo* player = Player(*m);
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->combiner(), nullptr);
  engine::Transform& body = player->combiner()->transform();
  const engine::Vector3 rest = body.localScale();

  // The pop: the body swells at once, a puff in the part's own colour, and the scale comes back.
  ASSERT_TRUE(StepUntil([&] { return !player->partsTaken().empty(); }, 60 * 30));
  Step(3);
  EXPECT_GT(body.localScale().x, rest.x * 1.1f);
  const engine::Transform* part = body.Find(body::PartNameText(player->partsTaken().back().part));
  ASSERT_NE(part, nullptr);
  const engine::Color colour = runner::RunnerMoments::PartColour(part->sceneObject());
  bool puffInColour = false;
  for (engine::ParticleSystem* ps : Bursts(*m))
    for (const engine::Particle& p : ps->particles()) puffInColour = puffInColour || SameColour(p.startColor, colour);
  EXPECT_TRUE(puffInColour) << "no puff in the part's colour " << colour.r << ", " << colour.g << ", " << colour.b;
  Step(30);
  EXPECT_EQ(body.localScale(), rest);

  // Swimming: lying in the water with the chest at the surface and the head above it, splashing.
  ASSERT_TRUE(StepUntil([&] { return player->combiner()->typeAnm == body::BodyAnmType::SWIM; }, 60 * 30));
  Step(45);
  const float top = WaterTop(*m, player->transform().position());
  ASSERT_FALSE(std::isnan(top));
  const engine::Transform* chest = player->transform().FindDeep("Chest");
  const engine::Transform* head = player->transform().FindDeep("Head");
  ASSERT_TRUE(chest && head);
  EXPECT_NEAR(chest->position().y, top, 0.05f);
  EXPECT_GT(head->position().y, top + 0.1f);
  // Water thrown up from the surface round the swimmer.
  int splashes = 0;
  const engine::Vector3 p = player->transform().position();
  for (engine::ParticleSystem* ps : Bursts(*m))
    for (const engine::Particle& q : ps->particles())
      splashes += q.position.y > top - 0.2f && q.position.y < top + 1.2f &&
                  std::hypot(q.position.x - p.x, q.position.z - p.z) < 2.0f;
  const bool splash = splashes >= 5;
  EXPECT_TRUE(splash) << "no splash at the swimmer";

  // The win: confetti in many colours over the finish.
  ASSERT_TRUE(StepUntil([&] { return m->levelEnded(); }, 60 * 60));
  ASSERT_EQ(m->lastRecord().place, 1);
  Step(10);
  std::set<std::tuple<float, float, float>> colours;
  int cards = 0, tumbling = 0;
  for (engine::ParticleSystem* ps : Bursts(*m))
    if (ps->particleCount() >= 30)
      for (const engine::Particle& p : ps->particles()) {
        colours.insert({p.startColor.r, p.startColor.g, p.startColor.b});
        // Paper: flat cards turning about more than one axis.
        cards += ps->look == engine::ParticleLook::Card;
        tumbling += (std::abs(p.angularVelocity.x) > 90) + (std::abs(p.angularVelocity.y) > 90) +
                        (std::abs(p.angularVelocity.z) > 90) >=
                    2;
      }
  EXPECT_GE(colours.size(), 5u);
  EXPECT_GE(cards, 90);
  EXPECT_EQ(tumbling, cards);
  // The camera swings round to look back at the runner and the line.
  const runner::CamFollower* cam = runner::CamFollower::inst();
  ASSERT_NE(cam, nullptr);
  // All the way round before the bot presses on to the next level (1.3 s after the finish).
  Step(60);
  EXPECT_EQ(cam->finishProgress(), 1.0f);
  EXPECT_GT(cam->transform().position().z, player->transform().position().z);
  EXPECT_LT(cam->transform().forward().z, 0.0f);
}

TEST_F(RaceMomentsTest, TheProgressDotsWearTheRunnersColoursWithThePlayersMarkedOnTop) {
  VavuvirarudoManager* m = Boot(1, runner::BotStrategy::BEST);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(StepUntil([&] { return m->raceStarted(); }, 60 * 5));
  Step(60);
  const screens::GamingWindow* w = screens::GamingWindow::inst();
  ASSERT_NE(w, nullptr);
  const auto& franks = m->franks();
  const auto& dots = w->runnerDots();
  ASSERT_GE(franks.size(), 2u);
  ASSERT_EQ(dots.size(), franks.size());
  const toolkit::UIGraph* rim = w->playerRim();
  ASSERT_NE(rim, nullptr);
  const toolkit::UIGraph* playerDot = nullptr;
  const toolkit::UIComponent* bar = w->panel();
  for (size_t i = 0; i < franks.size(); ++i) {
    const auto* look = franks[i]->sceneObject().GetComponent<runner::RunnerLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(SameColour(dots[i]->fillColor, look->tint)) << "runner " << i;
    // Every runner's dot can be told from every other's.
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(SameColour(dots[i]->fillColor, dots[j]->fillColor)) << i << ", " << j;
    if (franks[i]->velTag == runner::VelTags::PLAYER) playerDot = dots[i];
  }
  ASSERT_NE(playerDot, nullptr);
  // The player's dot is the bigger one, on a white rim round it, drawn over every other dot.
  EXPECT_TRUE(rim->visible());
  EXPECT_TRUE(SameColour(rim->fillColor, engine::Color::White()));
  EXPECT_GT(rim->width(), playerDot->width());
  EXPECT_NEAR(rim->x() + rim->width() / 2, playerDot->x() + playerDot->width() / 2, 1e-3f);
  EXPECT_GT(bar->GetChildIndex(playerDot), bar->GetChildIndex(rim));
  for (const toolkit::UIGraph* d : dots)
    if (d != playerDot) {
      EXPECT_GT(playerDot->width(), d->width());
      EXPECT_GT(bar->GetChildIndex(rim), bar->GetChildIndex(d));
    }
}

TEST_F(RaceMomentsTest, BoxersKnockTheRingsBlocksAsideAndTheyGo) {
  VavuvirarudoManager* m = Boot(4, runner::BotStrategy::BEST);
  ASSERT_NE(m, nullptr);
  Vavuvirarudo* player = Player(*m);
  ASSERT_NE(player, nullptr);
  std::vector<runner::KnockBlock*> blocks = m->level()->GetComponentsInChildren<runner::KnockBlock>();
  ASSERT_FALSE(blocks.empty());
  float lastZ = -1e9f;
  for (runner::KnockBlock* b : blocks) lastZ = std::max(lastZ, b->transform().position().z);
  ASSERT_TRUE(StepUntil([&] { return player->transform().position().z > lastZ + 1; }, 60 * 60));
  int knocked = 0;
  for (runner::KnockBlock* b : blocks) {
    if (!b->knocked()) continue;
    ++knocked;
  }
  // Every runner boxes through a block of each row at least.
  EXPECT_GE(knocked, 3);
  // Once the pack behind is through the ring too, every knocked block goes.
  ASSERT_TRUE(StepUntil(
      [&] {
        for (auto& r : m->franks())
          if (r && !r->hasFallen() && r->transform().position().z <= lastZ + 1) return false;
        return true;
      },
      60 * 20));
  Step(90);
  for (runner::KnockBlock* b : blocks) EXPECT_EQ(b->sceneObject().activeSelf(), !b->knocked()) << b->sceneObject().name;
}

TEST_F(RaceMomentsTest, AFallTumblesSplashesIntoTheSeaAndTheBannerStaysUntilTheFailPanel) {
  VavuvirarudoManager* m = Boot(6, runner::BotStrategy::WORST);
  ASSERT_NE(m, nullptr);
  Vavuvirarudo* player = Player(*m);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(StepUntil([&] { return player->hasFallen(); }, 60 * 40));
  Step(2);
  screens::GamingWindow* gaming = screens::GamingWindow::inst();
  ASSERT_TRUE(gaming && gaming->panel() && gaming->panel()->ctrlState);
  EXPECT_EQ(gaming->panel()->ctrlState->selectedIndex(), screens::GamingWindow::kFellPage);
  toolkit::UIObject* banner = gaming->panel()->GetChild("lblFell");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->visible());

  // Head over heels, without the ground markers.
  Step(20);
  const engine::Quaternion turn = player->combiner()->transform().localRotation();
  EXPECT_LT(std::abs(turn.w), std::cos(engine::Math::Deg2Rad * 30 / 2));
  EXPECT_FALSE(player->transform().Find("Shadow")->sceneObject().activeSelf());
  EXPECT_TRUE(StepUntil(
      [&] {
        for (engine::ParticleSystem* ps : Bursts(*m))
          if (std::abs(ps->transform().position().y - (-7.0f)) < 0.01f) return true;
        return false;
      },
      60))
      << "no splash where the runner met the sea";

  // Once the fall has played out, the fail panel shows the part the gap needed and why.
  const engine::SceneObject* oldGroup = m->players();
  ASSERT_TRUE(StepUntil([&] { return screens::FailWindow::inst() && screens::FailWindow::inst()->panel(); }, 60 * 3));
  EXPECT_EQ(m->players(), oldGroup);
  const UI::Preload::UIFailFrame* fail = screens::FailWindow::inst()->panel();
  ASSERT_TRUE(fail->ldrPart && fail->lblPart && fail->lblLesson && fail->btnRetry);
  EXPECT_EQ(fail->ldrPart->url(), "Textures/Icons/Eagle_Wings");
  EXPECT_TRUE(fail->ldrPart->visible());
  const screens::FailWindow::Texts wings = screens::FailWindow::TextsFor({body::MergePartName::Eagle_Wings});
  EXPECT_EQ(fail->lblPart->text(), wings.part);
  EXPECT_EQ(fail->lblLesson->text(), wings.lesson);
  EXPECT_NE(wings.lesson, screens::FailWindow::TextsFor({}).lesson);  // the gap has a lesson of its own
  EXPECT_TRUE(screens::FailWindow::TextsFor({}).icon.empty());
  // The bot presses retry: the same level, built afresh, with a fresh screen without the banner.
  const int level = m->gameLv();
  ASSERT_TRUE(StepUntil(
      [&] {
        return m->players() != oldGroup && screens::GamingWindow::inst() && screens::GamingWindow::inst() != gaming;
      },
      60 * 5));
  EXPECT_EQ(m->gameLv(), level);
  EXPECT_FALSE(screens::FailWindow::inst() && screens::FailWindow::inst()->panel() &&
               ui::WindowManager::IsOpened(ui::WindowId::DIFF_FAIL));
  Step(2);
  gaming = screens::GamingWindow::inst();
  ASSERT_TRUE(gaming->panel() && gaming->panel()->ctrlState);
  EXPECT_NE(gaming->panel()->ctrlState->selectedIndex(), screens::GamingWindow::kFellPage);
  EXPECT_FALSE(gaming->panel()->GetChild("lblFell")->visible());
}
