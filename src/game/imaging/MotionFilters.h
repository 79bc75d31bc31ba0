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

// A filter that keeps a copy of each paint's result for the next paint to
// read from its `_OtherTex`. The copy is a pooled render texture of the
// painted size (a new size starts a new copy); it is let go when the filter
// moves to another target or is disposed.
class CachedPaintFilter : public MatBlitFilter {
 public:
  using MatBlitFilter::BlitTarget;
  const std::shared_ptr<engine::RenderTexture>& cachedTexture() const { return _texCached; }

 protected:
  // `depth` of the pooled copy.
  explicit CachedPaintFilter(int depth);
  // Starts on `target` with the material at `matPath`, without an earlier target's copy.
  void BlitTargetFresh(toolkit::UIObject* target, const char* matPath);
  // Copies the painted texture into the cache, run after each paint.
  virtual void CacheRendered(const std::shared_ptr<engine::Texture>& tex);
  void ReleaseCache();
  void DisposeFilter() override;

  std::shared_ptr<engine::RenderTexture> _texCached;

 private:
  int _depth;
  VelRougeDelegate::calleeTex2Void _cacheStep;
};

// The last result laid under the next paint, fading: a trail of afterimages.
class AfterimageFilter : public CachedPaintFilter {
 public:
  AfterimageFilter();
  using MatBlitFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;

 protected:
  void ValidateMatInfo() override;
};

// Each paint adds the last result: a residue that builds up.
class ResidueFilter : public CachedPaintFilter {
 public:
  ResidueFilter();
  using MatBlitFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;
  // Forgets the accumulated picture.
  void EraseAll();
  // The last painted texture.
  const std::shared_ptr<engine::Texture>& texRaw() const { return _texRaw; }

 protected:
  void CacheRendered(const std::shared_ptr<engine::Texture>& tex) override;
  void ValidateMatInfo() override;
  void DisposeFilter() override;

 private:
  std::shared_ptr<engine::Texture> _texRaw;
};

}  // namespace imaging
