#pragma once
// Filters that move with time: a wavy disturbance on the UI clock, a
// distortion that steps at a fixed interval, and two that feed each paint's
// result into the next: an afterimage trail and an accumulating residue.

#include <memory>

#include "engine/Math.h"
#include "game/imaging/MatBlitFilter.h"

namespace imaging {

class DisturbFilter : public MatBlitFilter {
 public:
  DisturbFilter() { _reqPaintingId = MatBlitFilterPaintingId::DisturbId; }
  using MatBlitFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;

  void timeFactor(float v) {
    _timeFactor = v;
    InvalidateMat();
  }
  void strength(float v) {
    _strength = v;
    InvalidateMat();
  }

 protected:
  void ValidateMatInfo() override;

 private:
  float _timeFactor = 0.1f;
  float _strength = 0.008f;
};

// Every `itvTicker` seconds of UI time the noise shifts by (timeSpan, timeSpan).
class TimeTickerDistortionFilter : public MatBlitFilter {
 public:
  TimeTickerDistortionFilter() { _reqPaintingId = MatBlitFilterPaintingId::DisturbId; }
  using MatBlitFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;
  void ResetTicker();

  void timeSpan(float v) { _timeSpan = v; }
  // A new interval restarts the ticker; the same one changes nothing.
  void itvTicker(float v);
  void strength(float v);
  // Scales the noise's design size; once written, the noise is re-fitted at every validation.
  void DistorRatio(float v);
  engine::Vector2 distortOffset() const { return _offset; }

 protected:
  void ValidateMatInfo() override;
  void DisposeFilter() override;

 private:
  void OnTick();
  float _timeSpan = 0.05f;
  float _itvTicker = 0.333f;
  float _strength = 0.005f;
  float _distorRatio = 1;
  engine::Vector2 _offset{0, 0};
  bool _dataInvalidate = true;
  bool _stInvalidate = false;
};

class AfterimageFilter : public MatBlitFilter {
 public:
  AfterimageFilter();
  using MatBlitFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;
  const std::shared_ptr<engine::RenderTexture>& cachedTexture() const { return _texCached; }

 protected:
  void ValidateMatInfo() override;
  void DisposeFilter() override;

 private:
  void CacheRendered(const std::shared_ptr<engine::Texture>& tex);
  void ReleaseCache();
  VelRougeDelegate::calleeTex2Void _cacheStep;
  std::shared_ptr<engine::RenderTexture> _texCached;
};

class ResidueFilter : public MatBlitFilter {
 public:
  ResidueFilter();
  using MatBlitFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;
  // Forgets the accumulated picture.
  void EraseAll();
  // The last painted texture.
  const std::shared_ptr<engine::Texture>& texRaw() const { return _texRaw; }
  const std::shared_ptr<engine::RenderTexture>& cachedTexture() const { return _texCached; }

 protected:
  void ValidateMatInfo() override;
  void DisposeFilter() override;

 private:
  void CacheRendered(const std::shared_ptr<engine::Texture>& tex);
  void ReleaseCache();
  VelRougeDelegate::calleeTex2Void _cacheStep;
  std::shared_ptr<engine::RenderTexture> _texCached;
  std::shared_ptr<engine::Texture> _texRaw;
};

}  // namespace imaging
