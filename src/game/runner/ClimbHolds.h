#pragma once
// The holds on a climbing wall: coloured lumps scattered over the wall's face
// on a jittered grid, built once into one mesh (one draw for the whole wall).
// The face is the object's XY plane, the holds standing out toward -z.
// Settings: "columns", "rows", "width", "height" (the face's size, centred
// on x, running from y = -height to 0), "material" (its colour times each
// hold's own colour, kept in the mesh's vertex colours).

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace runner {

class ClimbHolds final : public engine::Behaviour {
 public:
  int columns = 6;
  int rows = 5;
  float width = 8.8f;
  float height = 6.0f;
  std::shared_ptr<engine::Material> material;
  // Red, yellow, green and blue, taken in turn.
  std::vector<engine::Color> colours{
      {0.95f, 0.26f, 0.21f, 1}, {1.0f, 0.8f, 0.16f, 1}, {0.3f, 0.78f, 0.31f, 1}, {0.16f, 0.55f, 0.95f, 1}};

  // The holds' mesh for these settings, with a coarser far stand-in: the
  // same settings give the same wall.
  std::shared_ptr<engine::Mesh> BuildMesh() const;

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;

 private:
  // The holds as lumps of that mesh (a unit sphere).
  std::shared_ptr<engine::Mesh> BuildMesh(const engine::Mesh& lump) const;
};

}  // namespace runner
