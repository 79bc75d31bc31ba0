#pragma once
// Blend-shape fading: a part grows in and shrinks away by tweening the
// weights of authored blend shapes between a shown and a hidden value, with
// per-shape durations, delays and easing.

#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SkinnedMeshRenderer.h"
#include "game/body_effects/IPartFader.h"
#include "tween/Tween.h"

namespace body_effects {

struct BlendShapeFactor {
  int idx = 0;                    // blend shape on the part's mesh
  engine::Vector2 range{0, 100};  // x: weight when shown, y: weight when hidden
  float duration = 0.3f;          // seconds of each tween
  engine::Vector2 delays{0, 0};   // x: before the show tween, y: before the hide tween
  tween::Ease ease = tween::Ease::OutQuad;
  void ReadSettings(engine::Settings& settings);
};

class BlendShapesFaderInfo final : public engine::Asset {
 public:
  std::vector<BlendShapeFactor> arrFactors;
  void ReadSettings(engine::Settings& settings) override;
};

// Drives one blend shape of one renderer.
class BlendShapeTwenner {
 public:
  BlendShapeTwenner() = default;
  // Its tween reaches the renderer through it, so the tween goes with it.
  ~BlendShapeTwenner() { _tlTweener.Kill(); }
  BlendShapeTwenner(const BlendShapeTwenner&) = delete;
  BlendShapeTwenner& operator=(const BlendShapeTwenner&) = delete;

  static std::unique_ptr<BlendShapeTwenner> Gen(engine::SkinnedMeshRenderer* render, const BlendShapeFactor& factor);
  // Showing (reverse true) snaps to the hidden weight and eases to the shown
  // one after the show delay; hiding does the opposite.
  void Play(bool reverse);
  void Dispose();
  bool isPlaying() const { return _tlTweener.IsActive(); }

 private:
  float Weight() const;
  void SetWeight(float weight);

  tween::TweenHandle _tlTweener;
  engine::Ref<engine::SkinnedMeshRenderer> _render;
  const BlendShapeFactor* _factor = nullptr;  // owned by the settings asset, which outlives the fader
};

class BlendShapesFader final : public engine::Behaviour, public IPartFader {
 public:
  BlendShapesFader() { _receivesFrameHooks = false; }

  std::shared_ptr<BlendShapesFaderInfo> infoFader;

  // Makes the shapes' drivers and the room their tweens need now (the fader
  // is made with its part), so fading the part later allocates nothing.
  void Init(engine::SkinnedMeshRenderer* render, std::shared_ptr<BlendShapesFaderInfo> info);
  void OnFadeIn() override;
  // Reports after the shortest factor's span (its larger delay plus its
  // duration). With no factors there is nothing to wait for: it reports at
  // once. A show before the report cancels it, so a part shown again stays.
  void OnFadeOut(std::function<void()> onCompete) override;
  void Play(bool reverse);
  void InitMaxFadeTime();
  float maxFaderTime() const { return _maxFaderTime; }
  bool hidePending() const { return _hideTimer.IsActive(); }

 protected:
  void OnDestroy() override;

 private:
  void MakeTweeners();

  engine::Ref<engine::SkinnedMeshRenderer> _renderSkin;
  std::vector<std::unique_ptr<BlendShapeTwenner>> _lstTweener;
  float _maxFaderTime = 3.4028235e38f;
  tween::TweenHandle _hideTimer;
  // The tweens this fader may run at once (one per shape and the hide timer);
  // room is kept for those of every live fader of the session.
  int _tweenRoom = 0;
};

// The scene's blend-shape fader generator: a part gets the settings whose
// match text contains the part's object name.
class MergeAnmBlendShapesActor final : public engine::Behaviour {
 public:
  MergeAnmBlendShapesActor() { _receivesFrameHooks = false; }

  std::vector<std::shared_ptr<BlendShapesFaderInfo>> arrInfos;
  std::vector<std::string> arrNameMatch;  // parallel to arrInfos

  std::shared_ptr<IPartFader> GenFader(engine::Component& part);
  std::shared_ptr<BlendShapesFaderInfo> FetchInfoByName(const std::string& name) const;

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
};

}  // namespace body_effects
