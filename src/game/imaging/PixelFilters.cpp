#include "game/imaging/PixelFilters.h"

#include "engine/Material.h"
#include "game/imaging/VelMatFilterPath.h"

namespace imaging {

void MosaicFilter::BlitTarget(toolkit::UIObject* target) {
  MatBlitFilter::BlitTarget(target, VelMatFilterPath::MOSAIC_MAT);
}

void MosaicFilter::ValidateMatInfo() {
  MatBlitFilter::ValidateMatInfo();
  if (!_blitMaterial) return;
  _blitMaterial->SetVector("_TexSize", {_designSize.x, _designSize.y, 0, 0});
  _blitMaterial->SetFloat("_SquareWidth", _mosaic);
}

void BlurFilter::BlitTarget(toolkit::UIObject* target) {
  MatBlitFilter::BlitTarget(target, VelMatFilterPath::BLUR_MAT);
}

void BlurFilter::ValidateMatInfo() {
  MatBlitFilter::ValidateMatInfo();
  if (_blitMaterial) _blitMaterial->SetFloat("_BlurSize", _blurSize);
}

}  // namespace imaging
