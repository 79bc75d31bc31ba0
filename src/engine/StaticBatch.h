#pragma once
// Static batching: the mesh renderers under a root that never move or change
// are merged into one mesh per material, so a track of many boxes draws in a
// call per material instead of one per box. Made once, when a level is built.

#include <functional>

namespace engine {

class SceneObject;

struct StaticBatch {
  // Whether an object stays as it is: neither it nor its components move it,
  // change its renderers or switch them. Asked of every object from a
  // renderer up to (not including) the root.
  using StaysPut = std::function<bool(const SceneObject&)>;

  // Merges the active, enabled mesh renderers below `root` whose objects stay
  // put into one new renderer per material (on a new child of the root, its
  // mesh in the root's space) and switches the merged renderers off. Left as
  // they are: skins, renderers with a material of their own (material() was
  // asked for) or a blended one, meshes with a far stand-in (a coarser mesh is
  // drawn for them at a distance), meshes with bones or blend shapes, and a
  // material only one renderer shows. Mirrored objects are turned inside out
  // in the merged mesh, so their fronts stay fronts. Returns how many
  // renderers were merged.
  static int Combine(SceneObject& root, const StaysPut& staysPut);
};

}  // namespace engine
