#pragma once
// Fades a door out once the player's runner has passed it, so the door never
// stands between the camera and the runner at the moment its part arrives.
// The door's renderers switch to their own copies of their materials, drawn
// lit and blended ("ToonFade"), only while they fade. The copies are made in
// the door's first frame (when the level is built, after the door has dressed
// itself), so a door starting to fade mid-race costs no allocation. Settings: "fadeDistance"
// (units past the door until fully faded), "minAlpha".

#include <memory>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace runner {

class DoorFader final : public engine::Behaviour {
 public:
  static inline const char* const kFadeShader = "ToonFade";
  static void RegisterShader();

  float fadeDistance = 1.5f;
  float minAlpha = 0.18f;

  // The opacity for a door `behind` units behind the player's runner.
  float AlphaFor(float behind) const;
  float alpha() const { return _alpha; }

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  // A renderer's fading copy, made ahead from the material it showed then.
  struct Prepared {
    engine::Ref<engine::Renderer> renderer;
    std::shared_ptr<engine::Material> source;  // what the copy was made from (null: the renderer's own copy)
    std::shared_ptr<engine::Material> copy;
  };

  void Prepare();
  void SetAlpha(float a);

  float _alpha = 1.0f;
  bool _copiesMade = false;
  bool _switched = false;
  std::vector<Prepared> _prepared;
  std::vector<std::pair<std::shared_ptr<engine::Material>, float>> _faded;  // with its full opacity
};

}  // namespace runner
