#pragma once
// Base of everything drawn with materials. A renderer holds shared materials
// (usually loaded resources, seen by every renderer that names them); asking
// for material() makes this renderer's private copy on first ask and puts it
// in place of the shared one, so later changes touch this renderer only.

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  Renderer() { _receivesFrameHooks = false; }

  // --- materials ---
  std::shared_ptr<Material> sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
  // This renderer's own copy of its first material, made on first ask (null without a material).
  std::shared_ptr<Material> material();
  // Puts a material in the first slot; it counts as this renderer's own from now on.
  void SetMaterial(std::shared_ptr<Material> m);
  // Whether the first slot holds a copy that material() made (or SetMaterial put there).
  bool hasInstanceMaterial() const { return _instanced; }

  // Every renderer that is enabled on an active object, in the order they became so.
  static const std::vector<Renderer*>& All();

  void ReadSettings(Settings& settings) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::shared_ptr<Material>> _materials;
  std::shared_ptr<Material> _instance;  // the copy material() handed out
  bool _instanced = false;
};

}  // namespace engine
