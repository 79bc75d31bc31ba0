#pragma once
// Filters that rework the target's own pixels: a mosaic of squares and a soft blur.

#include <memory>

#include "engine/Math.h"
#include "game/imaging/MatBlitFilter.h"

namespace imaging {

class MosaicFilter : public MatBlitFilter {
 public:
  MosaicFilter() { _reqPaintingId = MatBlitFilterPaintingId::MosaicMaskId; }
  using MatBlitFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;

  // Square width in units of the design size.
  float mosaic() const { return _mosaic; }
  void mosaic(float v) {
    _mosaic = v;
    InvalidateMat();
  }
  void designSize(engine::Vector2 v) {
    _designSize = v;
    InvalidateMat();
  }

 protected:
  void ValidateMatInfo() override;

 private:
  float _mosaic = 16;
  engine::Vector2 _designSize{256, 256};
};

class BlurFilter : public MatBlitFilter {
 public:
  BlurFilter() { _reqPaintingId = MatBlitFilterPaintingId::BlurId; }
  using MatBlitFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;

  // A blurred copy of a picture that does not change (the filter's own
  // material, run once): cheaper than filtering every paint of an element
  // that only moves or scales. Null when there is nothing to blur.
  std::shared_ptr<engine::Texture> BlurPicture(const std::shared_ptr<engine::Texture>& picture);

  // 0.01 blurs by about one pixel.
  float blurSize() const { return _blurSize; }
  void blurSize(float v) {
    _blurSize = v;
    InvalidateMat();
  }

 protected:
  void ValidateMatInfo() override;

 private:
  float _blurSize = 0.08f;
};

}  // namespace imaging
