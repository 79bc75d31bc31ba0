// Slots, the attached list, hand-over of animation phase, hiding through the
// fader, spawning from templates and the best-match lookup.

#include "BodyRig.h"
#include "engine/Animator.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "game/body/BodyPartAnm.h"
#include "game/body/DynamicPartCombiner.h"
#include "game/body/MergePartBase.h"
#include "game/body/PartJointsSyncer.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/body_effects/IPartFader.h"
#include "game/runner/BuffData.h"
#include "game/runner/VavuvirarudoCfg.h"

using namespace body;
using body_effects::IPartFader;
using body_effects::PartFaderUtils;
using engine::SceneObject;

namespace {

// Records what the combiner asks of a part's transition and lets the test report completion.
struct RecordingFader final : IPartFader {
  int fadeIns = 0, fadeOuts = 0;
  std::function<void()> pending;
  void OnFadeIn() override { ++fadeIns; }
  void OnFadeOut(std::function<void()> done) override {
    ++fadeOuts;
    pending = std::move(done);
  }
  void Report() {
    if (auto d = std::move(pending)) d();
  }
};

class CombinerTest : public body_testing::BodyRigTest {
 protected:
  void SetUp() override {
    BodyRigTest::SetUp();
    PartFaderUtils::GenFader() = [this](engine::Component& part) -> std::shared_ptr<IPartFader> {
      auto f = std::make_shared<RecordingFader>();
      faders[part.sceneObject().name] = f;
      return f;
    };
    root = MakeCombinerRoot();
    combiner = root->GetComponent<VavuvirarudoCombiner>();
  }
  MergePartBase* Add(const std::string& path) {
    combiner->AddPart(path);
    auto tpl = engine::Resources::Load<engine::Template>(path);
    engine::Transform* t = root->transform().Find(tpl->objectName());
    return t ? t->sceneObject().GetComponent<MergePartBase>() : nullptr;
  }
  static engine::Animator* AnimatorOf(MergePartBase* p) { return p->sceneObject().GetComponent<engine::Animator>(); }

  std::map<std::string, std::shared_ptr<RecordingFader>> faders;
  SceneObject* root = nullptr;
  VavuvirarudoCombiner* combiner = nullptr;
};

TEST_F(CombinerTest, ReplacingTheHeadHandsOverStateAndPhaseAndHidesTheOldOneWhenItsFadeReports) {
  MergePartBase* bodyPart = Add("Parts/Body");
  MergePartBase* head = Add("Parts/Head");
  ASSERT_TRUE(bodyPart && head);
  EXPECT_EQ(combiner->body.Get(), bodyPart);
  EXPECT_EQ(combiner->head.Get(), head);
  combiner->typeAnm = BodyAnmType::RUN;
  Step(21, 1.0f / 60.0f);  // 20 frames of Run: the head is a third of the way through its cycle
  const auto before = AnimatorOf(head)->GetCurrentAnimatorStateInfo(0);
  ASSERT_TRUE(before.IsName("Run"));

  MergePartBase* rhino = Add("Parts/Head2");
  ASSERT_TRUE(rhino);
  EXPECT_EQ(combiner->head.Get(), rhino);
  EXPECT_TRUE(rhino->sceneObject().activeSelf());
  EXPECT_TRUE(rhino->isCombined());
  EXPECT_FALSE(head->isCombined());
  EXPECT_EQ(faders["Head2"]->fadeIns, 1);
  EXPECT_EQ(faders["Head"]->fadeOuts, 1);
  const auto after = AnimatorOf(rhino)->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(after.IsName("Run"));
  EXPECT_NEAR(after.normalizedTime, std::fmod(before.normalizedTime, 1.0f), 1e-5f);
  EXPECT_TRUE(AnimatorOf(rhino)->GetBool("isRunning"));
  auto* bodySyncer = dynamic_cast<BodyJointsSyncer*>(bodyPart->jointSyncer());
  ASSERT_TRUE(bodySyncer);
  EXPECT_TRUE(bodySyncer->cacheDirty());

  // The old head stays until its fade reports, then leaves the body's animation.
  EXPECT_TRUE(head->sceneObject().activeSelf());
  faders["Head"]->Report();
  EXPECT_FALSE(head->sceneObject().activeSelf());
  EXPECT_EQ(head->sceneObject().GetComponent<BodyPartAnm>()->typeAnm(), BodyAnmType::NONE);

  // The next late sync rebuilds the body's pairs against the new head.
  Step();
  EXPECT_FALSE(bodySyncer->cacheDirty());
  const PartArmatureJoint* pair = bodySyncer->CachedPair("Run_SocketHead");
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->anchor.Get(), rhino->transform().Find("Neck"));

  // The hidden head is still listed, so the animation speed reaches it.
  combiner->ChangeAnmSpeed(1.5f);
  EXPECT_FLOAT_EQ(AnimatorOf(head)->speed, 1.5f);
  EXPECT_FLOAT_EQ(AnimatorOf(rhino)->speed, 1.5f);
}

TEST_F(CombinerTest, ReAddingThePartInItsSlotOnlyReactivatesIt) {
  Add("Parts/Body");
  MergePartBase* head = Add("Parts/Head");
  head->sceneObject().SetActive(false);  // deactivated from outside: still combined, still in its slot
  Add("Parts/Head");
  EXPECT_TRUE(head->sceneObject().activeSelf());
  EXPECT_TRUE(head->isCombined());
  EXPECT_EQ(faders["Head"]->fadeIns, 1);
  EXPECT_EQ(faders["Head"]->fadeOuts, 0);
  EXPECT_EQ(combiner->spawnedCount(), 2);
}

TEST_F(CombinerTest, PrebuiltPartsWaitHiddenUntilAddedAndAreNotSpawnedAgain) {
  Add("Parts/Body");
  auto headTpl = engine::Resources::Load<engine::Template>("Parts/Head");
  combiner->PrebuildPart(headTpl);
  combiner->PrebuildPart(headTpl);  // once only
  ASSERT_EQ(combiner->spawnedCount(), 2);
  engine::Transform* t = root->transform().Find(headTpl->objectName());
  ASSERT_TRUE(t);
  MergePartBase* head = t->sceneObject().GetComponent<MergePartBase>();
  EXPECT_FALSE(t->sceneObject().activeSelf());
  EXPECT_FALSE(head->isCombined());
  EXPECT_FALSE(combiner->head);
  // Its transition is made with it (so a door giving it mid-race only starts the fade), not yet played.
  ASSERT_EQ(faders.count("Head"), 1u);
  const std::shared_ptr<RecordingFader> headFader = faders["Head"];
  EXPECT_EQ(headFader->fadeIns + headFader->fadeOuts, 0);

  EXPECT_EQ(Add("Parts/Head"), head);
  EXPECT_TRUE(t->sceneObject().activeSelf());
  EXPECT_TRUE(head->isCombined());
  EXPECT_EQ(faders["Head"], headFader);  // the same transition, shown
  EXPECT_EQ(headFader->fadeIns, 1);
  EXPECT_EQ(combiner->head.Get(), head);
  EXPECT_EQ(combiner->spawnedCount(), 2);
  // A part shown already is left as it is.
  combiner->PrebuildPart(headTpl);
  EXPECT_TRUE(t->sceneObject().activeSelf());
}

TEST_F(CombinerTest, AttachedPartsAreListedOnceInFirstAddedOrder) {
  Add("Parts/Body");
  combiner->typeAnm = BodyAnmType::RUN;
  Step(10);
  MergePartBase* wings = Add("Parts/Wings");
  MergePartBase* tail1 = Add("Parts/Tail1");
  MergePartBase* tail2 = Add("Parts/Tail2");
  MergePartBase* plain = Add("Parts/Plain");
  Step(7);
  Add("Parts/Wings");
  ASSERT_EQ(combiner->arrAttached.size(), 4u);
  EXPECT_EQ(combiner->arrAttached[0].Get(), wings);
  EXPECT_EQ(combiner->arrAttached[3].Get(), plain);
  EXPECT_EQ(faders["Wings"]->fadeIns, 2);  // each add replays the show
  // Its phase is re-aligned to the body's at each add.
  auto* bodyAnm = AnimatorOf(combiner->body.Get());
  EXPECT_NEAR(AnimatorOf(wings)->GetCurrentAnimatorStateInfo(0).normalizedTime,
              std::fmod(bodyAnm->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f), 1e-5f);

  EXPECT_EQ(plain->typePart(), MergePartType::MAX);
  EXPECT_EQ(combiner->FetchAnchorPart(MergePartType::TAIL), tail1);
  EXPECT_EQ(combiner->FetchAnchorPart(MergePartType::WINGS), wings);
  EXPECT_EQ(combiner->FetchAnchorPart(MergePartType::ATTACHED), nullptr);
  (void)tail2;
  // The whole set a joint sync reads gives each type's answer.
  const MergePartCombiner::AnchorParts all = combiner->FetchAnchorParts();
  for (size_t t = 0; t < all.size(); ++t)
    EXPECT_EQ(all[t], combiner->FetchAnchorPart(static_cast<MergePartType>(t))) << MergePartTypeTexts()[t];
  // An inactive part is answered like an active one.
  wings->sceneObject().SetActive(false);
  EXPECT_EQ(combiner->FetchAnchorPart(MergePartType::WINGS), wings);
}

TEST_F(CombinerTest, BadInputChangesNothing) {
  combiner->ChangePart(nullptr);
  combiner->AddPart(std::shared_ptr<engine::Template>());
  combiner->AddPart(std::string("Parts/NoSuchPart"));
  combiner->HidePart("Parts/NeverAdded");
  combiner->AddPart(runner::VavuvirarudoCfg::PartTemplate(MergePartName::Rhino_Head));  // no catalogue in this scene
  EXPECT_EQ(root->transform().childCount(), 0);
  EXPECT_EQ(combiner->arrAttached.size(), 0u);

  MergePartBase* head = Add("Parts/Head");
  combiner->HidePart("Parts/Head");
  EXPECT_FALSE(head->isCombined());
  EXPECT_EQ(combiner->head.Get(), head);  // the slot keeps referring to it
}

class BestMatchTest : public CombinerTest {
 protected:
  void SetUp() override {
    CombinerTest::SetUp();
    for (const char* n : {"Human_Head", "Rhino_Head", "Eagle_Wings"})
      Write(
          std::string("Parts/") + n + ".json",
          Part(n,
               R"({"type":"AnmPartJointsSyncer","partType":")" +
                   std::string(n == std::string("Eagle_Wings") ? "WINGS" : "HEAD") + R"(","anchors":["Joints/Head"]})",
               R"({"name":"Neck"})"));
    Write("Catalogue.json", R"({"name":"Catalogue","components":[{"type":"VavuvirarudoCfg",
        "_arrAllParts":["Parts/Human_Head","Parts/Rhino_Head","Parts/Eagle_Wings"]}]})");
    engine::Instantiate(engine::Resources::Load<engine::Template>("Catalogue"));
  }
  // The part as its runner hands it over: the catalogue's template.
  void AddNamed(MergePartName name) { combiner->AddPart(runner::VavuvirarudoCfg::PartTemplate(name)); }
};

TEST_F(BestMatchTest, ABuffIsAnsweredOnlyForCombinedParts) {
  AddNamed(MergePartName::Human_Head);
  EXPECT_EQ(combiner->FetchBestMatchPartBuff({MergePartName::Rhino_Head}), nullptr);
  AddNamed(MergePartName::Rhino_Head);
  const runner::SpeedBuff* buff =
      combiner->FetchBestMatchPartBuff({MergePartName::Cheetah_Legs, MergePartName::Rhino_Head});
  ASSERT_TRUE(buff);
  EXPECT_FLOAT_EQ(buff->multi, 0.5f);
  EXPECT_FLOAT_EQ(buff->delta, 0.0f);
  EXPECT_EQ(combiner->FetchBestMatchPartBuff({}), nullptr);
  // Only deactivated from outside: still combined, still a match.
  SceneObject& rhino = root->transform().Find("Rhino_Head")->sceneObject();
  rhino.SetActive(false);
  EXPECT_EQ(combiner->FetchBestMatchPartBuff({MergePartName::Rhino_Head}), buff);
  // Hidden by a replacement: no match.
  AddNamed(MergePartName::Human_Head);
  EXPECT_EQ(combiner->FetchBestMatchPartBuff({MergePartName::Rhino_Head}), nullptr);
  // Spawned once per template, named like it.
  AddNamed(MergePartName::Rhino_Head);
  EXPECT_EQ(combiner->spawnedCount(), 2);
  EXPECT_EQ(root->transform().Find("Rhino_Head"), &rhino.transform());
  EXPECT_TRUE(combiner->FetchBestMatchPartBuff({MergePartName::Rhino_Head}));
}

}  // namespace
