#pragma once
// Dissolve faders: a part's renderer gets its own copy of its material whose
// main texture is a render texture, and a tween redraws that texture from the
// authored albedo through the "VelDissolver" blit as the dissolve amount runs
// between 0.4 (most dissolved) and 1 (intact). When the tween ends the
// renderer shows its shared material again.
//   SkinDissolver     the material copy as it is; a hide reports at once
//   DynamicDissolver  switches the copy to alpha blending; a hide reports when its tween ends
//   ToonDissolver     switches the copy to alpha testing instead
// A part without a renderer, material or main texture still shows and hides
// (and reports), with nothing redrawn.

#include <functional>
#include <memory>

#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "game/body_effects/IPartFader.h"
#include "tween/Tween.h"

namespace body_effects {

class DissolverBase : public IPartFader, public std::enable_shared_from_this<DissolverBase> {
 public:
  ~DissolverBase() override;
  void Init(engine::Renderer* render, float duration, tween::Ease ease);
  void OnFadeIn() override;
  void OnFadeOut(std::function<void()> onCompete) override;
  void ConvertMaterial();
  void InitTexture();
  void PlayDissolver(bool revert);
  void UpdateAlpha(float value);

  float alpha() const { return _alpha; }
  bool isPlaying() const { return _tlDissolver.IsActive(); }
  const std::shared_ptr<engine::Material>& dissolverMaterial() const { return _mat2Dissolver; }
  const std::shared_ptr<engine::Material>& sharedBaseMaterial() const { return _matSharedBase; }
  const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return _rtex4Dissover; }

 protected:
  // Whether a hide reports its completion when it starts (else when its tween ends).
  virtual bool ReportsHideAtStart() const = 0;
  virtual void PrepareMaterial() {}

  engine::Ref<engine::Renderer> _render;
  std::shared_ptr<engine::Material> _matSharedBase;
  std::shared_ptr<engine::Material> _mat2Dissolver;
  std::shared_ptr<engine::Texture> _texAlbedoMain;
  std::shared_ptr<engine::RenderTexture> _rtex4Dissover;
  tween::TweenHandle _tlDissolver;
  float _alpha = 1.0f;
  float _duration = 0.5f;
  tween::Ease _ease = tween::Ease::OutQuad;
  std::function<void()> _calleeComplete;
};

class SkinDissolver final : public DissolverBase {
 protected:
  bool ReportsHideAtStart() const override { return true; }
};

class DynamicDissolver : public DissolverBase {
 public:
  // Alpha blending on the material copy.
  virtual void InitDissolverMat();

 protected:
  bool ReportsHideAtStart() const override { return false; }
  void PrepareMaterial() override { InitDissolverMat(); }
};

class ToonDissolver final : public DynamicDissolver {
 public:
  // Alpha testing for toon materials, instead of the base's blending.
  void InitDissolverMat() override;
};

}  // namespace body_effects
