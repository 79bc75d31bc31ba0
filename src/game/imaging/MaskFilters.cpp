/*
 * Supplies the second picture, its placement and the tint to the material that the base class runs
 * over the painted target. Setters here store a value and mark the material; the next paint calls
 * ValidateMatInfo, which sends what is stored. The has-flags leave the material's own texture or
 * colour in place until a caller sets one. The object mask joins two paint cycles: the mask's
 * paints and moves refresh the alpha texture and its fit, and the holder's next paint uses them.
 */
#include "game/imaging/MaskFilters.h"

#include "engine/Material.h"
#include "engine/Texture.h"
#include "game/imaging/VelMatFilterPath.h"
#include "game/imaging/VelRougeTex.h"
#include "game/imaging/VelTexSTUtils.h"
#include "toolkit/UIComponent.h"
#include "toolkit/UIObject.h"

namespace imaging {

// --- AlphaMaskFilter ------------------------------------------------------------------

void AlphaMaskFilter::BlitTarget(toolkit::UIObject* target) {
  MatBlitFilter::BlitTarget(target, VelMatFilterPath::ALPHA_MASK_MAT);
}

// Null is stored and sent like any other value: after the first call the material's own _AlphaTex
// is no longer kept.
void AlphaMaskFilter::texAlpha(std::shared_ptr<engine::Texture> tex) {
  _texAlpha = std::move(tex);
  _hasTexAlpha = true;
  InvalidateMat();
}

void AlphaMaskFilter::ValidateMatInfo() {
  MatBlitFilter::ValidateMatInfo();
  if (!_blitMaterial) return;
  _blitMaterial->SetTextureScale("_AlphaTex", _tiling);
  _blitMaterial->SetTextureOffset("_AlphaTex", _offset);
  // The flag is sent inverted: 0 when the filter is reversed, 1 for the plain mask.
  _blitMaterial->SetInt("_Reverse", _isReverse ? 0 : 1);
  if (_hasTexAlpha) _blitMaterial->SetTexture("_AlphaTex", _texAlpha);
}

// --- TintMaskFilter -------------------------------------------------------------------

void TintMaskFilter::BlitTarget(toolkit::UIObject* target) {
  MatBlitFilter::BlitTarget(target, VelMatFilterPath::TINT_MASK_MAT);
}

void TintMaskFilter::texTint(std::shared_ptr<engine::Texture> tex) {
  _texTint = tex ? std::move(tex) : VelRougeTex::texEmpty();
  _hasTexTint = true;
  InvalidateMat();
}

void TintMaskFilter::tintColor(const engine::Color& c) {
  _tintColor = c;
  _hasTintColor = true;
  InvalidateMat();
}

// The other channels stay as they were, white unless tintColor came first, and the whole colour is
// sent: tintAlpha(0.5) alone gives white at half alpha.
void TintMaskFilter::tintAlpha(float a) {
  _tintColor.a = a;
  _hasTintColor = true;
  InvalidateMat();
}

void TintMaskFilter::ValidateMatInfo() {
  // The parent sends the mask's parameters to the same material and, through the base, clears the
  // validation mark.
  AlphaMaskFilter::ValidateMatInfo();
  if (!_blitMaterial) return;
  _blitMaterial->SetTextureScale("_TintTex", _tilingTint);
  _blitMaterial->SetTextureOffset("_TintTex", _offsetTint);
  if (_hasTexTint) _blitMaterial->SetTexture("_TintTex", _texTint);
  if (_hasTintColor) _blitMaterial->SetColor("_TintColor", _tintColor);
  _blitMaterial->SetFloat("_TintRatio", _ratio4TintTex);
}

// --- FabricPrintFilter ----------------------------------------------------------------

void FabricPrintFilter::BlitTarget(toolkit::UIObject* target) {
  MatBlitFilter::BlitTarget(target, VelMatFilterPath::FABRIC_PRINT_MAT);
}

void FabricPrintFilter::texFabric(std::shared_ptr<engine::Texture> tex) {
  _texFabric = std::move(tex);
  _hasTexFabric = true;
  InvalidateMat();
}

void FabricPrintFilter::tintColor(const engine::Color& c) {
  _tintColor = c;
  _hasTintColor = true;
  InvalidateMat();
}

void FabricPrintFilter::tiling(engine::Vector2 v) {
  _tiling = v;
  InvalidateMat();
}

void FabricPrintFilter::offset(engine::Vector2 v) {
  _offset = v;
  InvalidateMat();
}

// The fabric travels under the same _TintTex and _TintColor names as in TintMaskFilter, but
// without an alpha mask.
void FabricPrintFilter::ValidateMatInfo() {
  MatBlitFilter::ValidateMatInfo();
  if (!_blitMaterial) return;
  if (_hasTexFabric) _blitMaterial->SetTexture("_TintTex", _texFabric);
  if (_hasTintColor) _blitMaterial->SetColor("_TintColor", _tintColor);
  _blitMaterial->SetTextureScale("_TintTex", _tiling);
  _blitMaterial->SetTextureOffset("_TintTex", _offset);
}

// --- ObjectAlphaMaskFilter ------------------------------------------------------------

void ObjectAlphaMaskFilter::BlitMask(toolkit::UIComponent* holder, toolkit::UIObject* objMask) {
  if (!holder || !objMask) return;
  _objHolder = engine::Ref<toolkit::UIObject>(holder);
  _objMask = engine::Ref<toolkit::UIObject>(objMask);
  // Moves are followed apart from paints, so the fit changes even when the mask is not repainted.
  _maskMoveHandle = objMask->onPositionChanged.Add([this](toolkit::EventContext&) { FitMask(); });
  AttachMask(objMask);
  BlitTarget(holder);
}

void ObjectAlphaMaskFilter::AttachMask(toolkit::UIObject* mask) {
  _tgtMask = engine::Ref<toolkit::UIObject>(mask);
  mask->EnterPaintingMode(MaskId, 1);
  // The texture is fetched again at each mask paint, and the fit is redone because the mask's size
  // may have changed since the last one.
  _maskPaintHandle = mask->onPaint.Add([this](toolkit::EventContext&) {
    if (toolkit::UIObject* m = _tgtMask.Get()) texAlpha(m->paintingTexture());
    FitMask();
  });
}

void ObjectAlphaMaskFilter::FitMask() {
  toolkit::UIObject* holder = _objHolder.Get();
  toolkit::UIObject* mask = _objMask.Get();
  if (!holder || !mask) return;
  // The mask's box in the holder's coordinates, widened by the 1-pixel margin it is painted with.
  const engine::Vector2 at = holder->GlobalToLocal(mask->LocalToGlobal({0, 0}));
  const engine::Rect rectHolder{0, 0, holder->width(), holder->height()};
  // A 100 x 50 mask whose corner falls at (10, 20) in the holder gives the box (9, 19, 102, 52).
  const engine::Rect rectMask{at.x - 1, at.y - 1, mask->width() + 2, mask->height() + 2};
  engine::Vector2 off, til;
  VelTexSTUtils::CalSubObjCor2ST(rectHolder, rectMask, off, til);
  tiling(til);
  offset(off);
}

// Runs at the start of Dispose, before the base lets go of the holder. The callbacks capture this,
// so they are taken off the mask here; the base knows only the holder. A mask already disposed is
// left alone, and the cleared references and handles make a second call do nothing.
void ObjectAlphaMaskFilter::DisposeFilter() {
  if (toolkit::UIObject* mask = _tgtMask.Get(); mask && !mask->isDisposed()) {
    mask->LeavePaintingMode(MaskId);
    if (_maskPaintHandle) mask->onPaint.Remove(_maskPaintHandle);
  }
  if (toolkit::UIObject* obj = _objMask.Get(); obj && !obj->isDisposed() && _maskMoveHandle)
    obj->onPositionChanged.Remove(_maskMoveHandle);
  _maskPaintHandle = _maskMoveHandle = 0;
  _tgtMask = nullptr;
  _objMask = nullptr;
  _objHolder = nullptr;
}

}  // namespace imaging
