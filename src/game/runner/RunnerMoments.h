#pragma once
// The moments a player feels on a runner: a part change pops (a short scale
// punch of the body and a puff in the part's colour), swimming throws up
// water (a splash on entering, a trail while swimming) and a fall tumbles,
// hides the runner's ground markers and splashes where it meets the sea.
// Settings: "popTime", "popScale", "waterLine", "swimSplashEvery",
// "seaLevel", "tumbleSpeed".

#include <map>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "game/body/BodyAnmType.h"
#include "game/body/MergePartName.h"

namespace engine {
class ParticleSystem;
class Texture;
}  // namespace engine

namespace runner {

class Vavuvirarudo;

class RunnerMoments final : public engine::Behaviour {
 public:
  // Seconds of the scale punch, and the extra scale at its peak.
  float popTime = 0.32f;
  float popScale = 0.35f;
  // The water surface's height above a swimming runner's feet.
  float waterLine = 0.62f;
  float swimSplashEvery = 0.16f;
  // The sea's surface, where a fallen runner splashes.
  float seaLevel = -7.0f;
  // Degrees per second a falling runner turns head over heels.
  float tumbleSpeed = 400.0f;

  // The part `name` has just been added to the body.
  void OnPartChanged(body::MergePartName name);
  void Pop(const engine::Color& colour);
  bool popping() const { return _popLeft > 0; }
  // A part's own colour as it reads from afar: the average of its texture's
  // opaque pixels times its material's colour, at full brightness (white
  // without a renderer).
  static engine::Color PartColour(const engine::SceneObject& part);

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  void UpdatePop(float dt);
  void UpdateSwim(float dt, body::BodyAnmType anm);
  void UpdateFall(float dt);
  engine::Transform* body() const;
  engine::Transform* burstParent() const;

  engine::Ref<Vavuvirarudo> _runner;
  // The swimming trail's system, made at the first stroke (it lives under the level).
  engine::Ref<engine::ParticleSystem> _wake;
  engine::Vector3 _restScale{1, 1, 1};
  float _popLeft = 0;
  body::BodyAnmType _lastAnm = body::BodyAnmType::NONE;
  float _splashIn = 0;
  bool _fallSeen = false;
  bool _seaSplashed = false;
  float _tumble = 0;
};

}  // namespace runner
