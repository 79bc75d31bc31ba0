// Clips, controllers and animators posing skeletons in the frame.

#include <filesystem>
#include <fstream>

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Builds a small rig, Rig/Hips/Leg, with an Animator on Rig, and feeds it clips and a controller
// written as JSON into a temporary assets folder. Tests set parameters, move time on with Step and
// read the leg's local x, which tells both the state and the time within it: at 0.25 s Idle gives
// 0 and Run gives 0.5.
class AnimatorTest : public EngineTest {
 protected:
  // Sets _assets as well as the options, so it has to run before the first Write. The folders are
  // made here because an ofstream doesn't create missing ones.
  EngineOptions Options() override {
    auto o = EngineTest::Options();
    _assets = std::filesystem::path(_dir->path()) / "assets";
    std::filesystem::create_directories(_assets / "Resources" / "Anim");
    o.assetsDir = _assets.string();
    return o;
  }
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // a Load that follows.
  void Write(const std::string& rel, const std::string& bytes) { std::ofstream(_assets / "Resources" / rel) << bytes; }
  void SetUp() override {
    // Goes first: Write needs the _assets path that Options fills in.
    EngineTest::SetUp();
    // Idle holds the bone at x = 0; Run swings it from x = 0 to x = 2 over one second.
    Write("Anim/Idle.json", R"({"type":"AnimationClip","length":1,"loop":true,"curves":[
        {"path":"Hips/Leg","property":"position","keys":[[0,0,0,0],[1,0,0,0]]}]})");
    // No object in the rig is called Hips/Missing, so each test also shows that a curve without a
    // target doesn't stop the other curves from posing.
    Write("Anim/Run.json", R"({"type":"AnimationClip","length":1,"loop":true,"curves":[
        {"path":"Hips/Leg","property":"position","keys":[[0,0,0,0],[1,2,0,0]]},
        {"path":"Hips/Missing","property":"rotation","keys":[[0,0,0,0]]}]})");
    // Run requires isSwimming to be false, so with both parameters true only Swim matches. With
    // isSwimming alone true, Swim and Idle both match. Swim plays the Run clip at half speed, so
    // only the state name and the timing tell them apart.
    Write("Anim/Body.json", R"({"type":"AnimatorController",
        "parameters":[{"name":"isRunning"},{"name":"isSwimming"}],
        "states":[{"name":"Idle","clip":"Anim/Idle"},{"name":"Run","clip":"Anim/Run"},
                  {"name":"Swim","clip":"Anim/Run","speed":0.5}],
        "defaultState":"Idle",
        "transitions":[
          {"from":"Any","to":"Swim","conditions":[{"parameter":"isSwimming","value":true}]},
          {"from":"Any","to":"Run","conditions":[{"parameter":"isRunning","value":true},{"parameter":"isSwimming","value":false}]},
          {"from":"Any","to":"Idle","conditions":[{"parameter":"isRunning","value":false}]}]})");
    _root = SceneObject::Create("Rig");
    // The names have to match the curve paths, which start below the Animator's own object:
    // "Hips/Leg", without "Rig".
    SceneObject* hips = SceneObject::Create("Hips", &_root->transform());
    _leg = SceneObject::Create("Leg", &hips->transform());
    _anim = _root->AddComponent<Animator>();
    _anim->SetController(Resources::Load<AnimatorController>("Anim/Body"));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the
    // controller without checking it.
    ASSERT_TRUE(_anim->controller());
  }
  float LegX() const { return _leg->transform().localPosition().x; }

  std::filesystem::path _assets;
  SceneObject* _root = nullptr;
  SceneObject* _leg = nullptr;
  Animator* _anim = nullptr;
};

// Records the leg's place in its late update, to show the pose is already applied.
class LateReader : public Behaviour {
 public:
  // Must be set before the first late update, which uses it without a null check.
  Transform* target = nullptr;
  // Starts at a value the clips can't produce (x stays within 0 to 2), so a reader that never ran
  // can't pass for one that saw the pose.
  float seen = -1;

 protected:
  void OnLateUpdate() override { seen = target->localPosition().x; }
};

TEST_F(AnimatorTest, BoolParametersDriveTransitionsAndThePoseIsReadyForLateUpdate) {
  auto* reader = _root->AddComponent<LateReader>();
  reader->target = &_leg->transform();
  Step(1, 0.25f);
  EXPECT_TRUE(_anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FLOAT_EQ(LegX(), 0.0f);

  _anim->SetBool("isRunning", true);
  EXPECT_TRUE(_anim->GetBool("isRunning"));
  // The transition has no duration and is taken before time advances, so the whole step counts in
  // Run: 0.25 of the one-second clip, and x = 2 * 0.25 = 0.5.
  Step(1, 0.25f);
  auto info = _anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Run"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Run"));
  EXPECT_NEAR(info.normalizedTime, 0.25f, 1e-5f);
  EXPECT_NEAR(LegX(), 0.5f, 1e-5f);
  // Equal only if the pose was written before the late update; a reader that ran earlier would
  // still hold the previous frame's 0.
  EXPECT_FLOAT_EQ(reader->seen, LegX());

  _anim->SetBool("isSwimming", true);
  // Each step adds 0.25 * 0.5 = 0.125, so two give 0.25. The condition for Swim still holds in the
  // second step, yet it must not restart the state, or the time would be 0.125 again.
  Step(2, 0.25f);
  EXPECT_TRUE(_anim->GetCurrentAnimatorStateInfo(0).IsName("Swim"));
  EXPECT_NEAR(_anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);  // state speed 0.5

  // Both are cleared so that only the transition to Idle matches; with isSwimming left on, the one
  // to Swim would match too.
  _anim->SetBool("isSwimming", false);
  _anim->SetBool("isRunning", false);
  Step(1, 0.1f);
  EXPECT_TRUE(_anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  _anim->SetBool("noSuchParameter", true);  // ignored
  // Setting an unknown name doesn't create the parameter, and reading it gives false.
  EXPECT_FALSE(_anim->GetBool("noSuchParameter"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateByNameOrHashAtANormalizedTime) {
  // Play acts at once: the checks below see the new state and time with no Step between.
  _anim->Play(Animator::StringToHash("Run"), 0, 0.5f);
  auto info = _anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Run"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
  auto clips = _anim->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 1u);
  // The clip's JSON holds no name; the expected one is the last part of its resource path,
  // Anim/Run.
  EXPECT_EQ(clips[0].clip->name, "Run");

  // Without this the transition from Any to Idle would match in the next step, since isRunning
  // starts out false.
  _anim->SetBool("isRunning", true);  // keeps the Run state
  _anim->speed = 2.0f;
  Step(1, 0.125f);
  // The animator's speed scales the step: 0.5 + 0.125 * 2 = 0.75, so x = 2 * 0.75 = 1.5.
  EXPECT_NEAR(_anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5f);
  EXPECT_NEAR(LegX(), 1.5f, 1e-5f);
  Step(1, 0.25f);  // past the end: the looping state keeps counting, the pose wraps
  // 0.75 + 0.25 * 2 = 1.25; the pose is sampled at the fraction 0.25, which gives x = 0.5.
  EXPECT_NEAR(_anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f, 1e-5f);
  EXPECT_NEAR(LegX(), 0.5f, 1e-5f);

  _anim->Play("Nowhere", 0, 0);
  EXPECT_TRUE(_log->Contains("Animator.Play: no state 'Nowhere'", LogLevel::Warning));
  // A failed Play leaves the current state alone.
  EXPECT_TRUE(_anim->GetCurrentAnimatorStateInfo(0).IsName("Run"));
}

TEST_F(AnimatorTest, InactiveAnimatorsDoNotPose) {
  _anim->SetBool("isRunning", true);
  Step(1, 0.25f);
  const float x = LegX();
  _root->SetActive(false);
  Step(3, 0.25f);
  EXPECT_FLOAT_EQ(LegX(), x);
  _root->SetActive(true);
  Step(1, 0.25f);
  // Run goes on from where it stopped: 0.25 + 0.25 = 0.5, so x = 1. Counting the three inactive
  // steps would give 1.25 and starting over 0.25, both with x = 0.5.
  EXPECT_NEAR(LegX(), 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheOldPose) {
  // Relies on two defaults: with no defaultState the animator starts in Idle, the first state
  // listed, and a condition with no value waits for true.
  Write("Anim/Fade.json", R"({"type":"AnimatorController","parameters":[{"name":"isRunning"}],
      "states":[{"name":"Idle","clip":"Anim/Idle"},{"name":"Run","clip":"Anim/Run"}],
      "transitions":[{"from":"Idle","to":"Run","duration":0.5,"conditions":[{"parameter":"isRunning"}]}]})");
  _anim->SetController(Resources::Load<AnimatorController>("Anim/Fade"));
  // Set after the controller is swapped, so that it reaches the new controller's parameter.
  _anim->SetBool("isRunning", true);
  Step(1, 0.25f);
  EXPECT_TRUE(_anim->isInTransition());
  // Run alone would put the leg at 0.5; half way through the fade from Idle (0) it is lower.
  EXPECT_GT(LegX(), 0.0f);
  // Only bounds are checked, so the exact shape of the blend may change without breaking this.
  EXPECT_LT(LegX(), 0.5f);
  // 0.75 s have now passed, more than the 0.5 s fade. Run's time counts from the start of the
  // fade, not its end, so x = 2 * 0.75 = 1.5.
  Step(2, 0.25f);
  EXPECT_FALSE(_anim->isInTransition());
  EXPECT_NEAR(LegX(), 1.5f, 1e-5f);
}

TEST(AnimationClipTest, BadFilesAreReportedNotLoaded) {
  testing_support::LogCapture log;
  EXPECT_FALSE(AnimationClip::FromText(R"({"curves":[{"path":"A","property":"colour","keys":[]}]})", "a.json"));
  // The keys go from time 1 back to 0. No property is given, and the error is still about the
  // times, so leaving it out is accepted.
  EXPECT_FALSE(AnimationClip::FromText(R"({"curves":[{"path":"A","keys":[[1,0,0,0],[0,0,0,0]]}]})", "b.json"));
  EXPECT_TRUE(log.Contains("a.json: not a usable animation clip: /curves/0: unknown property 'colour'"));
  EXPECT_TRUE(log.Contains("b.json: not a usable animation clip: /curves/0: key times should ascend"));
}

}  // namespace

namespace {

// Sampling from the key found last time gives what a fresh search gives,
// whichever way time moves: forward a little, across several keys, back,
// onto a key, past either end, and over a repeated key time.
TEST(AnimationClipTest, SamplingFromTheLastKeyMatchesAFreshSearch) {
  BoneCurve c;
  // The repeated 0.5 makes a jump: keys 2 and 3 share a time but hold different values, so both
  // searches must settle on the same one.
  c.times = {0.0f, 0.25f, 0.5f, 0.5f, 1.0f, 2.0f};
  // The squares give each stretch between keys its own slope, so sampling the wrong stretch shows
  // in x.
  for (size_t i = 0; i < c.times.size(); ++i)
    c.values.push_back(Vector3(static_cast<float>(i * i), 1.0f, -static_cast<float>(i)));
  // Keys that blend the short way round (a negated neighbour), almost
  // equal keys (a linear blend) and ordinary turns.
  c.rotations = {glm::normalize(Quaternion(1, 0.2f, 0, 0.3f)),
                 -glm::normalize(Quaternion(1, 0.5f, 0.1f, 0)),
                 glm::normalize(Quaternion(1, 0.5f, 0.1f, 0.00001f)),
                 glm::normalize(Quaternion(0.2f, 1, 0, 0)),
                 glm::normalize(Quaternion(1, 0, 1, 0)),
                 glm::normalize(Quaternion(0, 0, 0.3f, 1))};
  // Kept across the whole loop, so each sample starts from the key the previous time left behind.
  // The two samplers have a hint each, so neither moves the other's.
  uint32_t vectorHint = 0, rotationHint = 0;
  for (float t : {0.1f, 0.2f, 0.3f, 0.5f, 0.75f, 1.9f, 0.05f, -1.0f, 2.0f, 5.0f, 0.49f, 0.5f, 0.0f, 1.0f, 1.5f}) {
    SCOPED_TRACE(t);
    // Exact equality, not nearness: the hint may only change how the key is found, never the
    // arithmetic that follows.
    EXPECT_EQ(c.SampleVector(t, vectorHint), c.SampleVector(t));
    const Quaternion hinted = c.SampleRotation(t, rotationHint), fresh = c.SampleRotation(t);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(hinted[k], fresh[k]);
  }
}

TEST(AnimationClipTest, RotationBlendsFollowTheSphericalBlend) {
  // Two keys a second apart: an ordinary turn, one the short way round, a
  // pair almost equal, and a pair almost a half turn apart on the sphere.
  const Quaternion pairs[][2] = {
      {glm::normalize(Quaternion(1, 0.2f, 0, 0.3f)), glm::normalize(Quaternion(0.2f, 1, 0, 0))},
      {glm::normalize(Quaternion(1, 0.5f, 0.1f, 0)), -glm::normalize(Quaternion(1, 0, 1, 0))},
      {glm::normalize(Quaternion(1, 0.5f, 0.1f, 0)), glm::normalize(Quaternion(1, 0.5f, 0.1f, 0.0001f))},
      {Quaternion(1, 0, 0, 0), glm::normalize(Quaternion(0.001f, 1, 0, 0))},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(testing::PrintToString(&pair - pairs));
    BoneCurve c;
    c.property = CurveProperty::Rotation;
    c.times = {0.0f, 1.0f};
    c.rotations = {pair[0], pair[1]};
    for (float a : {0.01f, 0.25f, 0.5f, 0.8f, 0.999f}) {
      const Quaternion blended = c.SampleRotation(a), expected = glm::slerp(pair[0], pair[1], a);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(blended[k], expected[k], 1e-6f) << "at " << a;
      EXPECT_NEAR(glm::length(blended), 1.0f, 1e-6f);
    }
    // Keys changed in place after a blend blend anew, not from what was worked out for the old ones.
    c.rotations = {pair[1], pair[0]};
    const Quaternion swapped = c.SampleRotation(0.25f), expected = glm::slerp(pair[1], pair[0], 0.25f);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(swapped[k], expected[k], 1e-6f) << "with the keys swapped";
  }
}

}  // namespace
