#include "game/imaging/MatBlitFilter.h"

#include <fmt/format.h>

#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "toolkit/UIObject.h"

namespace imaging {

MatBlitFilter::~MatBlitFilter() {
  // The target may already be gone (toolkit reset); only a live one is released.
  Detach();
}

toolkit::UIObject* MatBlitFilter::target() const { return _target.Get(); }

void MatBlitFilter::BlitTarget(toolkit::UIObject* target) {
  // The base has no material of its own; subclasses name theirs.
  BlitTarget(target, _tmpMat);
}

void MatBlitFilter::BlitTarget(toolkit::UIObject* target, const std::shared_ptr<engine::Material>& mat) {
  if (!target) return;
  _tmpMat = mat;
  UpdateTarget(target);
}

void MatBlitFilter::BlitTarget(toolkit::UIObject* target, const std::string& matPath) {
  if (!target) return;
  auto mat = engine::Resources::Load<engine::Material>(matPath);
  if (!mat) engine::Log::Warning(fmt::format("@MatBlitFilter can't load the material '{}'", matPath));
  BlitTarget(target, mat);
}

void MatBlitFilter::UpdateTarget(toolkit::UIObject* objTgt) {
  if (objTgt == _target.Get() && _paintHandle != 0) {
    _invalidateMat = true;
    return;
  }
  Detach();
  if (!objTgt) return;
  _target = engine::Ref<toolkit::UIObject>(objTgt);
  // The target takes the filter as its own when it is shared, so disposing the
  // target disposes the filter. Done first: it disposes a previous filter,
  // which may have held the target under the same requestor id.
  if (auto self = weak_from_this().lock(); self && objTgt->filter() != self) objTgt->SetFilter(self);
  objTgt->EnterPaintingMode(_reqPaintingId, deltaExtend >= 1 ? deltaExtend : 0);
  _paintHandle = objTgt->onPaint.Add([this](toolkit::EventContext&) { OnRenderImage(); });
  if (!_blitMaterial && _tmpMat) _blitMaterial = engine::Material::Copy(*_tmpMat);
  _invalidateMat = true;
}

void MatBlitFilter::Detach() {
  toolkit::UIObject* tgt = _target.Get();
  if (tgt && !tgt->isDisposed()) {
    tgt->LeavePaintingMode(_reqPaintingId);
    if (_paintHandle != 0) tgt->onPaint.Remove(_paintHandle);
  }
  _paintHandle = 0;
  _target = nullptr;
}

void MatBlitFilter::ValidateMatInfo() { _invalidateMat = false; }

std::shared_ptr<engine::RenderTexture> MatBlitFilter::GetTmpRT(int w, int h) {
  return engine::RenderTexture::GetTemporary(w, h, _rtDepth);
}

void MatBlitFilter::OnRenderImage() {
  toolkit::UIObject* tgt = _target.Get();
  if (!tgt) return;
  if (_invalidateMat) ValidateMatInfo();
  const std::shared_ptr<engine::Texture> painted = tgt->paintingTexture();
  if (!painted || painted->width() == 0 || painted->height() == 0) return;
  if (_blitMaterial) {
    auto tmp = GetTmpRT(painted->width(), painted->height());
    engine::Graphics::Blit(painted.get(), tmp.get(), *_blitMaterial);
    engine::Graphics::Blit(tmp.get(), painted.get());
    engine::RenderTexture::ReleaseTemporary(tmp);
  }
  // The steps may be changed by the calls below, so run over a copy.
  const auto steps = _renderedSteps;
  for (const auto& step : steps)
    if (step) step(painted);
  if (OnRendered) OnRendered(painted);
}

void MatBlitFilter::Dispose() {
  if (_disposing) return;
  _disposing = true;
  DisposeFilter();
  OnRendered = nullptr;
  toolkit::UIObject* tgt = _target.Get();
  Detach();
  _blitMaterial.reset();
  // Let the target forget this filter too (it may be what keeps it alive, so keep a hold until done).
  if (tgt && !tgt->isDisposed() && tgt->filter().get() == this) {
    auto self = weak_from_this().lock();
    tgt->SetFilter(nullptr);
  }
  _disposing = false;
}

}  // namespace imaging
