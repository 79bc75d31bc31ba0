#pragma once
// Base of the UI render filters. A filter holds one display object in the
// toolkit's painting mode and, after every paint, runs the painted texture
// through its own copy of a material and writes the result back, so the
// screen shows the filtered picture. Material parameters are sent only when
// something changed (the validation mark), never every frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "game/imaging/VelRougeDelegate.h"
#include "toolkit/UIFilter.h"

namespace engine {
class Material;
class RenderTexture;
class Texture;
}  // namespace engine

namespace toolkit {
class UIObject;
struct EventContext;
}  // namespace toolkit

namespace imaging {

// Requestor identifiers under which the filters hold their targets in painting mode.
struct MatBlitFilterPaintingId {
  static constexpr int DisturbId = 2048;
  static constexpr int AlphaMaskId = 4096;
  static constexpr int TintMaskId = 8192;
  static constexpr int FabricPrintId = 16384;
  static constexpr int AfterimagePrintId = 32768;
  static constexpr int ResiduePrintId = 65536;
  static constexpr int MosaicMaskId = 131072;
  // The soft blur of the start screen's slide pictures.
  static constexpr int BlurId = 262144;
};

class MatBlitFilter : public toolkit::UIFilter, public std::enable_shared_from_this<MatBlitFilter> {
 public:
  MatBlitFilter() = default;
  ~MatBlitFilter() override;
  MatBlitFilter(const MatBlitFilter&) = delete;
  MatBlitFilter& operator=(const MatBlitFilter&) = delete;

  // Called after every filtered paint with the painted texture.
  VelRougeDelegate::calleeTex2Void OnRendered;
  // Extra margin in pixels on every side of the painted area (used when 1 or more).
  int deltaExtend = 0;

  // --- the toolkit's filter contract ---
  toolkit::UIObject* target() const override;
  void SetTarget(toolkit::UIObject* obj) override { UpdateTarget(obj); }
  void Update() override {}
  void Dispose() override;

  // Loads the class's own material and attaches to `target` (an absent target is ignored).
  virtual void BlitTarget(toolkit::UIObject* target);
  virtual void BlitTarget(toolkit::UIObject* target, const std::shared_ptr<engine::Material>& mat);
  virtual void BlitTarget(toolkit::UIObject* target, const std::string& matPath);

  const std::shared_ptr<engine::Material>& blitMaterial() const { return _blitMaterial; }
  int requestorId() const { return _reqPaintingId; }
  bool materialInvalid() const { return _invalidateMat; }

 protected:
  virtual void DisposeFilter() {}
  // Sends the parameters; every override calls the base first (it clears the mark).
  virtual void ValidateMatInfo();
  virtual std::shared_ptr<engine::RenderTexture> GetTmpRT(int w, int h);
  void UpdateTarget(toolkit::UIObject* objTgt);
  void InvalidateMat() { _invalidateMat = true; }
  // Steps of the class itself, run after each paint before OnRendered.
  std::vector<VelRougeDelegate::calleeTex2Void> _renderedSteps;

  std::shared_ptr<engine::Material> _blitMaterial;
  std::shared_ptr<engine::Material> _tmpMat;
  int _reqPaintingId = MatBlitFilterPaintingId::DisturbId;
  int _rtDepth = 0;

 private:
  void OnRenderImage();
  void Detach();
  engine::Ref<toolkit::UIObject> _target;
  int _paintHandle = 0;
  bool _invalidateMat = false;
  bool _disposing = false;
};

}  // namespace imaging
