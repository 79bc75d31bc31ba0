#pragma once
// Internal to template and scene building: the references waiting for the
// whole hierarchy to exist.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Object;
class SceneObject;
class Scene;

struct BuildContext {
  std::string file;
  SceneObject* root = nullptr;  // "#..." paths start here (templates)
  Scene* scene = nullptr;       // or at the scene's roots (scene files)
  struct Fixup {
    std::string path;
    std::string place;
    std::function<void(Object*)> assign;
  };
  std::vector<Fixup> fixups;

  // Finds what "#A/B" or "#A/B:Type" names; null with an Error line when absent.
  Object* Resolve(const std::string& path, const std::string& place) const;
  void ResolveAll();
  // Holds back lifecycle hooks while the hierarchy is incomplete.
  static void SetBuilding(SceneObject& o, bool on);
};

}  // namespace engine
