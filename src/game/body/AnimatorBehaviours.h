#pragma once
// Small animator behaviours for authoring and demo scenes: holding animators
// on a fixed frame of a state, and a list of piece indices read from text.

#include <optional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"

namespace body {

// Holds every listed animator on one frame of a state: `deltaTime` is a
// normalized time within the state (0 to 1), not a duration.
class AnmInstructor final : public engine::Behaviour {
 public:
  float deltaTime = 0.0f;
  std::vector<engine::Ref<engine::Animator>> arrAnm;
  std::string nameState = "Idle";

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnUpdate() override;
};

// A running animator beside one frozen on a frame of the run cycle.
class PlayAnm final : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> anmNormal;
  engine::Ref<engine::Animator> anmCode;
  engine::Ref<engine::Animator> anmHash;
  float nTime4Code = 0.0f;

  // Bound to a control or an animation event in the scene.
  void SyncAnm();
  // The editor's reset: both animators back to not running.
  void Reset();

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnStart() override;
  void OnUpdate() override;
};

class AnimaCfg final : public engine::Behaviour {
 public:
  AnimaCfg() { _receivesFrameHooks = false; }
  std::string strPieceIdxs;  // comma-separated whole numbers
  bool hasInternalState = false;
  bool runtimed = false;
  // Unset when the text is empty or any item is not a whole number.
  const std::optional<std::vector<int>>& arrPieceIdx() const { return _arrPieceIdx; }

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;

 private:
  std::optional<std::vector<int>> _arrPieceIdx;
};

}  // namespace body
