/*
 * Each filter hands its material path to the base class and writes its own settings into the
 * material in ValidateMatInfo, after the base has done its part. The setters invalidate the
 * material so new values get there.
 */
#include "game/imaging/PixelFilters.h"

#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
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

std::shared_ptr<engine::Texture> BlurFilter::BlurPicture(const std::shared_ptr<engine::Texture>& picture) {
  if (!picture || picture->width() == 0 || picture->height() == 0) return nullptr;
  if (!_tmpMat) _tmpMat = engine::Resources::Load<engine::Material>(VelMatFilterPath::BLUR_MAT);
  // Blur settings go into a copy, leaving the loaded material unchanged.
  if (!_blitMaterial && _tmpMat) _blitMaterial = engine::Material::Copy(*_tmpMat);
  // Without a material the original picture is returned, unblurred.
  if (!_blitMaterial) return picture;
  // Called directly so _BlurSize is set before the blit.
  ValidateMatInfo();
  auto out = std::make_shared<engine::RenderTexture>(picture->width(), picture->height());
  engine::Graphics::Blit(picture.get(), out.get(), *_blitMaterial);
  return out;
}

void BlurFilter::ValidateMatInfo() {
  MatBlitFilter::ValidateMatInfo();
  if (_blitMaterial) _blitMaterial->SetFloat("_BlurSize", _blurSize);
}

}  // namespace imaging
