/*
 * Drives materials whose look changes from paint to paint, by stepping a noise offset on a timer
 * or by feeding the filtered result back in. A tick only moves the offset and marks the material;
 * the next paint sends it. For feedback, the base class first blits with the material, then the
 * cache step copies the result, so the material reads the previous picture under _OtherTex. That
 * copy returns to the pool when the size changes, when BlitTarget starts anew and on disposal.
 */
#include "game/imaging/MotionFilters.h"

#include <algorithm>

#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Texture.h"
#include "game/imaging/VelMatFilterPath.h"
#include "game/imaging/VelRougeTex.h"
#include "game/imaging/VelTexSTUtils.h"
#include "toolkit/UIObject.h"
#include "toolkit/UITimers.h"

namespace imaging {

namespace {
// The timer key pairs this name with the filter's address, so each filter has its own ticker.
const char* const kTickerSlot = "TimeTickerDistortionFilter.tick";

void RemoveStep(std::vector<VelRougeDelegate::calleeTex2Void>& steps, const VelRougeDelegate::calleeTex2Void& step) {
  std::erase(steps, step);
}
}  // namespace

// --- DisturbFilter --------------------------------------------------------------------

void DisturbFilter::BlitTarget(toolkit::UIObject* target) {
  MatBlitFilter::BlitTarget(target, VelMatFilterPath::DISTRUB_MAT);
}

void DisturbFilter::ValidateMatInfo() {
  MatBlitFilter::ValidateMatInfo();
  if (!_blitMaterial) return;
  _blitMaterial->SetFloat("_DistortTimeFactor", _timeFactor);
  _blitMaterial->SetFloat("_DistortStrength", _strength);
}

// --- TimeTickerDistortionFilter -------------------------------------------------------

void TimeTickerDistortionFilter::BlitTarget(toolkit::UIObject* target) {
  MatBlitFilter::BlitTarget(target, VelMatFilterPath::DISTORTER_MAT);
  ResetTicker();
}

// Removing before adding keeps a restart from leaving the old ticker running at the old interval.
void TimeTickerDistortionFilter::ResetTicker() {
  const toolkit::TimerKey key{this, kTickerSlot};
  toolkit::UITimers::inst().Remove(key);
  toolkit::UITimers::inst().Add(_itvTicker, 0, key, [this](const std::any&) { OnTick(); });
}

void TimeTickerDistortionFilter::OnTick() {
  // With the default span of 0.05, three ticks, about one second at the default interval, take the
  // offset from (0, 0) to (0.15, 0.15).
  _offset += engine::Vector2(_timeSpan, _timeSpan);
  _dataInvalidate = true;
  InvalidateMat();
}

void TimeTickerDistortionFilter::itvTicker(float v) {
  if (v == _itvTicker) return;
  _itvTicker = v;
  ResetTicker();
}

void TimeTickerDistortionFilter::strength(float v) {
  _strength = v;
  _dataInvalidate = true;
  InvalidateMat();
}

void TimeTickerDistortionFilter::DistorRatio(float v) {
  _distorRatio = v;
  _stInvalidate = true;
  InvalidateMat();
}

// The two flags behave differently. _dataInvalidate starts set, so the defaults reach the material
// once, and is cleared after sending. _stInvalidate stays set after DistorRatio, so each later
// validation, including those caused by ticks, fits the noise to the target's current size.
void TimeTickerDistortionFilter::ValidateMatInfo() {
  MatBlitFilter::ValidateMatInfo();
  if (!_blitMaterial) return;
  if (_stInvalidate) {
    toolkit::UIObject* tgt = target();
    const engine::Vector2 holder = tgt ? tgt->size() : engine::Vector2{0, 0};
    engine::Vector2 sizeRT, offset, tilling;
    // The call also fills sizeRT, which is not used here; only the scale and offset go to the
    // material.
    VelTexSTUtils::CalClampTexFillSTParams(holder, VelTexSTUtils::SIZE_VEL_TEX * _distorRatio,
                                           toolkit::LoaderFill::None, toolkit::AlignType::Center,
                                           toolkit::VertAlignType::Middle, sizeRT, offset, tilling);
    _blitMaterial->SetTextureScale("_AlphaTex", tilling);
    _blitMaterial->SetTextureOffset("_AlphaTex", offset);
  }
  if (_dataInvalidate) {
    _blitMaterial->SetVector("_DistortOffset", {_offset.x, _offset.y, 0, 0});
    _blitMaterial->SetFloat("_DistortStrength", _strength);
    _dataInvalidate = false;
  }
}

// The timer's callback holds a bare this, so the ticker has to go before the filter does.
void TimeTickerDistortionFilter::DisposeFilter() { toolkit::UITimers::inst().Remove({this, kTickerSlot}); }

// --- CachedPaintFilter ----------------------------------------------------------------

CachedPaintFilter::CachedPaintFilter(int depth) : _depth(depth) {
  // Kept in a member so that DisposeFilter can find the same delegate in the list. The call inside
  // is virtual, so ResidueFilter's override runs through it.
  _cacheStep = [this](const std::shared_ptr<engine::Texture>& tex) { CacheRendered(tex); };
  _renderedSteps.push_back(_cacheStep);
}

void CachedPaintFilter::BlitTargetFresh(toolkit::UIObject* target, const char* matPath) {
  ReleaseCache();
  MatBlitFilter::BlitTarget(target, matPath);
}

// At an unchanged size the same texture is overwritten, so the material's binding stays good and
// nothing is marked. Going from 200 x 100 to 300 x 100 swaps the copy, and the next paint must
// bind the new one.
void CachedPaintFilter::CacheRendered(const std::shared_ptr<engine::Texture>& tex) {
  if (!tex) return;
  if (!_texCached || _texCached->width() != tex->width() || _texCached->height() != tex->height()) {
    ReleaseCache();
    _texCached = engine::RenderTexture::GetTemporary(tex->width(), tex->height(), _depth);
    InvalidateMat();  // the material reads the new copy
  }
  engine::Graphics::Blit(tex.get(), _texCached.get());
}

void CachedPaintFilter::ReleaseCache() {
  if (_texCached) engine::RenderTexture::ReleaseTemporary(_texCached);
  _texCached.reset();
}

void CachedPaintFilter::DisposeFilter() {
  RemoveStep(_renderedSteps, _cacheStep);
  // Unbound before the release, since the pool may hand the texture to another user while the
  // material still refers to it.
  if (_blitMaterial) _blitMaterial->SetTexture("_OtherTex", nullptr);
  ReleaseCache();
}

// --- AfterimageFilter -----------------------------------------------------------------

AfterimageFilter::AfterimageFilter() : CachedPaintFilter(0) {
  _reqPaintingId = MatBlitFilterPaintingId::AfterimagePrintId;
}

void AfterimageFilter::BlitTarget(toolkit::UIObject* target) { BlitTargetFresh(target, VelMatFilterPath::TEX_MIX_MAT); }

// At the first paint there is no copy yet, so the material keeps its own _OtherTex; the copy made
// after that paint is bound at the second.
void AfterimageFilter::ValidateMatInfo() {
  MatBlitFilter::ValidateMatInfo();
  if (_blitMaterial && _texCached) _blitMaterial->SetTexture("_OtherTex", _texCached);
}

// --- ResidueFilter --------------------------------------------------------------------

ResidueFilter::ResidueFilter() : CachedPaintFilter(24) { _reqPaintingId = MatBlitFilterPaintingId::ResiduePrintId; }

void ResidueFilter::BlitTarget(toolkit::UIObject* target) { BlitTargetFresh(target, VelMatFilterPath::TEX_ADD_MAT); }

void ResidueFilter::CacheRendered(const std::shared_ptr<engine::Texture>& tex) {
  // A new size starts the accumulation over (the base starts a new copy).
  CachedPaintFilter::CacheRendered(tex);
  // This holds the painted texture itself, not a copy, with the filter's result already written
  // into it.
  if (tex) _texRaw = tex;
}

void ResidueFilter::EraseAll() {
  if (!_texCached) return;
  ReleaseCache();
  // Without the mark the material would go on reading the released copy; with it, the next paint
  // binds the empty texture.
  InvalidateMat();
}

void ResidueFilter::ValidateMatInfo() {
  MatBlitFilter::ValidateMatInfo();
  if (!_blitMaterial) return;
  // The explicit conversion gives both branches one type. The empty texture serves before the
  // first copy and after EraseAll, so there is no old picture to add.
  _blitMaterial->SetTexture("_OtherTex",
                            _texCached ? std::shared_ptr<engine::Texture>(_texCached) : VelRougeTex::texEmpty());
}

void ResidueFilter::DisposeFilter() {
  EraseAll();
  CachedPaintFilter::DisposeFilter();
}

}  // namespace imaging
