#pragma once
// Plays an animator controller on the object's skeleton. Animators pose their
// bones once per frame after the per-frame updates and before the late
// updates, so late-update code (joint syncing, cameras) sees this frame's pose.
// Settings: "controller" (resource path), "speed" (default 1), "enabled".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"  // Ref<Transform>

namespace engine {

class AnimationClip;
class AnimatorController;
struct BoneCurve;
class Transform;

struct AnimatorStateInfo {
  int shortNameHash = 0;
  // Seconds in the state divided by the clip length; keeps counting past 1 for looping states.
  float normalizedTime = 0.0f;
  float length = 0.0f;
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view name) const;
};

struct AnimatorClipInfo {
  const AnimationClip* clip = nullptr;
  float weight = 1.0f;
};

class Animator final : public Behaviour {
 public:
  Animator() { _receivesFrameHooks = false; }

  static int StringToHash(std::string_view name);

  // --- controller and speed ---
  std::shared_ptr<AnimatorController> controller() const { return _controller; }
  void SetController(std::shared_ptr<AnimatorController> controller);
  float speed = 1.0f;

  // --- parameters (unknown names are ignored; reads answer false) ---
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Counts every SetBool that reached a parameter, so callers can see writes.
  long parameterWrites() const { return _writes; }

  // --- playback on layer 0 (the only layer) ---
  // Jumps to the state now, at the normalized time (no cross-fade). An unknown
  // state is the warning "Animator.Play: no state '<name or hash>'" and nothing changes.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
  void Play(int stateHash, int layer = 0, float normalizedTime = 0.0f);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // The clips of the current state; empty while there is none (no controller,
  // or a state without a clip). Fills `out` so callers can reuse the storage.
  void GetCurrentAnimatorClipInfo(int layer, std::vector<AnimatorClipInfo>& out) const;
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer = 0) const;
  // The clip of layer 0's current state (what GetCurrentAnimatorClipInfo
  // lists first); null while there is none.
  const AnimationClip* currentClip() const;
  bool isInTransition() const { return _fadeDuration > 0 && _fadeTime < _fadeDuration; }

  // Advances by `dt` seconds of game time and poses the bones (the engine calls
  // it for every live animator; tests may call it directly).
  void Advance(float dt);
  // Every animator that is enabled on an active object.
  static const std::vector<Animator*>& All();

  void ReadSettings(Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // A curve of the state's clip with the bone it poses, in the clip's order;
  // curves whose bone was not found are left out.
  struct Track {
    Ref<Transform> target;
    const BoneCurve* curve = nullptr;
    uint32_t keyHint = 0;  // the key the curve was last sampled at
  };
  struct Binding {
    std::vector<Track> tracks;
    bool resolved = false;
  };
  void EnsureParameters();
  void StartState(int state, float time);
  void EvaluateTransitions();
  void Pose();
  Binding& BindingOf(int state);

  std::shared_ptr<AnimatorController> _controller;
  std::vector<char> _params;
  std::vector<Binding> _bindings;
  int _state = -1;
  float _time = 0.0f;
  int _prevState = -1;
  float _prevTime = 0.0f;
  float _fadeTime = 0.0f;
  float _fadeDuration = 0.0f;
  long _writes = 0;
  // No transition passed with the current state and parameters: none can
  // until one of them changes, so a frame skips the test.
  bool _transitionsSettled = false;
};

void RegisterAnimationTypes();

}  // namespace engine
