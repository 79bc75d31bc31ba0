/*
 * Plays a part's show or hide by tweening a dissolve amount and redrawing a render texture for
 * each value. Init must come first: it takes the material copy, lets the subclass adjust it, then
 * puts the render texture in place of the albedo. Both fades go through PlayDissolver, whose tween
 * feeds UpdateAlpha and finally returns the renderer to its shared material.
 */
#include "game/body_effects/Dissolvers.h"

#include "engine/Graphics.h"
#include "game/body_effects/VelRougeUtils.h"

namespace body_effects {

DissolverBase::~DissolverBase() { _tlDissolver.Kill(); }

void DissolverBase::Init(engine::Renderer* render, float duration, tween::Ease ease) {
  _render = render;
  _duration = duration;
  _ease = ease;
  ConvertMaterial();
  InitTexture();
}

void DissolverBase::ConvertMaterial() {
  engine::Renderer* r = _render.Get();
  if (!r) return;
  // The shared material is kept first, because material() gives the renderer its own copy and the
  // end of the tween needs the original.
  _matSharedBase = r->sharedMaterial();
  _mat2Dissolver = r->material();
  if (_mat2Dissolver) PrepareMaterial();
}

void DissolverBase::InitTexture() {
  // Once the render texture is installed it is the copy's main texture, so running on would take
  // it for the albedo.
  if (_rtex4Dissover || !_mat2Dissolver) return;
  _texAlbedoMain = _mat2Dissolver->mainTexture();
  if (!_texAlbedoMain || _texAlbedoMain->width() == 0) return;
  _rtex4Dissover = engine::RenderTexture::GetTemporary(_texAlbedoMain->width(), _texAlbedoMain->height(), 0,
                                                       engine::RenderTextureFormat::ARGB32);
  engine::Graphics::Blit(_texAlbedoMain.get(), _rtex4Dissover.get());
  _mat2Dissolver->SetMainTexture(_rtex4Dissover);
}

void DissolverBase::OnFadeIn() { PlayDissolver(false); }

void DissolverBase::OnFadeOut(std::function<void()> onCompete) {
  _calleeComplete = std::move(onCompete);
  PlayDissolver(true);
}

// The amount is stored even when there is nothing to redraw, since the tween reads its current
// value from it.
void DissolverBase::UpdateAlpha(float value) {
  _alpha = value;
  if (_rtex4Dissover && _texAlbedoMain) VelRougeUtils::Dissolver(*_rtex4Dissover, _texAlbedoMain, value);
}

void DissolverBase::PlayDissolver(bool revert) {
  engine::Renderer* r = _render.Get();
  // The previous tween may have ended on the shared material, so the copy has to go back on before
  // it can show the dissolve.
  if (r && _mat2Dissolver) r->SetMaterial(_mat2Dissolver);
  _tlDissolver.Kill();
  const float from = revert ? 1.0f : 0.4f;
  const float to = revert ? 0.4f : 1.0f;
  // Drawn at the start amount now, so a show does not flash the whole part for a frame.
  UpdateAlpha(from);
  // The tween holds only a weak reference, so it does not keep the fader alive. This needs the
  // fader to be owned by a shared_ptr; otherwise the callbacks find nothing and do nothing.
  std::weak_ptr<DissolverBase> weak = weak_from_this();
  _tlDissolver = tween::To(
                     [weak] {
                       auto self = weak.lock();
                       return self ? self->_alpha : 0.0f;
                     },
                     [weak](float v) {
                       if (auto self = weak.lock()) self->UpdateAlpha(v);
                     },
                     to, _duration)
                     .SetEase(_ease)
                     .OnComplete([weak, revert] {
                       auto self = weak.lock();
                       if (!self) return;
                       if (revert && !self->ReportsHideAtStart())
                         if (auto done = std::move(self->_calleeComplete)) {
                           self->_calleeComplete = nullptr;
                           done();
                         }
                       if (engine::Renderer* rr = self->_render.Get()) rr->SetSharedMaterial(self->_matSharedBase);
                     });
  if (revert && ReportsHideAtStart())
    if (auto done = std::move(_calleeComplete)) {
      _calleeComplete = nullptr;
      done();
    }
}

void DynamicDissolver::InitDissolverMat() {
  _mat2Dissolver->SetInt("_SrcBlend", 5);
  _mat2Dissolver->SetInt("_DstBlend", 10);
  _mat2Dissolver->SetInt("_ZWrite", 0);
  _mat2Dissolver->EnableKeyword("_ALPHABLEND_ON");
  _mat2Dissolver->DisableKeyword("_ALPHAPREMULTIPLY_ON");
  _mat2Dissolver->SetRenderQueue(3001);
}

// Replaces the blending setup entirely; the base version is not called.
void ToonDissolver::InitDissolverMat() {
  _mat2Dissolver->SetInt("_RenderingMode", 2);
  _mat2Dissolver->EnableKeyword("_ALPHATEST_ON");
}

}  // namespace body_effects
