#pragma once
// Filters that cut or colour their target through a second picture: alpha
// masking by a texture or by another UI object, tinting through a mask, and a
// fabric print laid over the target.

#include <memory>

#include "engine/Math.h"
#include "game/imaging/MatBlitFilter.h"

namespace toolkit {
class UIComponent;
}

namespace imaging {

// Keeps the target where the mask's alpha is (or, reversed, where it is not).
class AlphaMaskFilter : public MatBlitFilter {
 public:
  AlphaMaskFilter() { _reqPaintingId = MatBlitFilterPaintingId::AlphaMaskId; }
  using MatBlitFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;

  void tiling(engine::Vector2 v) { Mark(_tiling, v); }
  void offset(engine::Vector2 v) { Mark(_offset, v); }
  void texAlpha(std::shared_ptr<engine::Texture> tex);
  void isReverse(bool v) { Mark(_isReverse, v); }
  engine::Vector2 tiling() const { return _tiling; }
  engine::Vector2 offset() const { return _offset; }

 protected:
  void ValidateMatInfo() override;
  template <class T>
  void Mark(T& field, const T& value) {
    field = value;
    InvalidateMat();
  }

 private:
  engine::Vector2 _tiling{1, 1};
  engine::Vector2 _offset{0, 0};
  std::shared_ptr<engine::Texture> _texAlpha;
  bool _hasTexAlpha = false;
  bool _isReverse = false;
};

// The alpha mask, then a tint colour and a tint texture over what remains.
class TintMaskFilter : public AlphaMaskFilter {
 public:
  TintMaskFilter() { _reqPaintingId = MatBlitFilterPaintingId::TintMaskId; }
  using AlphaMaskFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;

  void tilingTint(engine::Vector2 v) { Mark(_tilingTint, v); }
  void offsetTint(engine::Vector2 v) { Mark(_offsetTint, v); }
  // None is drawn as the 1 x 1 transparent texture.
  void texTint(std::shared_ptr<engine::Texture> tex);
  void tintColor(const engine::Color& c);
  // Writes only the alpha of the tint colour.
  void tintAlpha(float a);
  void ratio4TintTex(float v) { Mark(_ratio4TintTex, v); }

 protected:
  void ValidateMatInfo() override;

 private:
  engine::Vector2 _tilingTint{1, 1};
  engine::Vector2 _offsetTint{0, 0};
  std::shared_ptr<engine::Texture> _texTint;
  bool _hasTexTint = false;
  engine::Color _tintColor = engine::Color::White();
  bool _hasTintColor = false;
  float _ratio4TintTex = 1;
};

// A repeating fabric texture, tinted, printed over the target.
class FabricPrintFilter : public MatBlitFilter {
 public:
  FabricPrintFilter() { _reqPaintingId = MatBlitFilterPaintingId::FabricPrintId; }
  using MatBlitFilter::BlitTarget;
  void BlitTarget(toolkit::UIObject* target) override;

  void texFabric(std::shared_ptr<engine::Texture> tex);
  void tintColor(const engine::Color& c);
  void tiling(engine::Vector2 v);
  void offset(engine::Vector2 v);

 protected:
  void ValidateMatInfo() override;

 private:
  std::shared_ptr<engine::Texture> _texFabric;
  bool _hasTexFabric = false;
  engine::Color _tintColor = engine::Color::White();
  bool _hasTintColor = false;
  engine::Vector2 _tiling{1, 1};
  engine::Vector2 _offset{0, 0};
};

// Masks a container's picture with the picture of another UI object, which
// is painted off-screen for the purpose and followed when it moves.
class ObjectAlphaMaskFilter : public AlphaMaskFilter {
 public:
  static constexpr int HolderId = 2049;
  static constexpr int MaskId = 2050;
  ObjectAlphaMaskFilter() { _reqPaintingId = HolderId; }

  void BlitMask(toolkit::UIComponent* holder, toolkit::UIObject* objMask);
  toolkit::UIObject* maskObject() const { return _tgtMask.Get(); }

 protected:
  void DisposeFilter() override;

 private:
  void AttachMask(toolkit::UIObject* mask);
  void FitMask();
  engine::Ref<toolkit::UIObject> _objHolder;
  engine::Ref<toolkit::UIObject> _objMask;
  engine::Ref<toolkit::UIObject> _tgtMask;
  int _maskPaintHandle = 0;
  int _maskMoveHandle = 0;
};

}  // namespace imaging
