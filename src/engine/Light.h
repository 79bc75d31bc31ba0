#pragma once
// A directional light: it shines along its object's +z. The ambient colour is
// added everywhere, so shadowed sides stay readable. Settings: "color",
// "intensity" (1), "ambient" (colour).

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Light final : public Behaviour {
 public:
  Light() { _receivesFrameHooks = false; }

  Color color = Color::White();
  float intensity = 1.0f;
  Color ambient{0.45f, 0.45f, 0.5f, 1.0f};

  // The direction the light travels, in world space.
  Vector3 direction() const;
  // The first enabled light on an active object (null when there is none).
  static Light* main();

  void ReadSettings(Settings& settings) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
