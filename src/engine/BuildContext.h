#pragma once
// Internal to template and scene building: the references waiting for the
// whole hierarchy to exist.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Object;
class SceneObject;
class Scene;

// Shared by one whole build, nested templates included: data cannot make it
// run without end (a template that includes itself) or without measure
// (templates that include others many times over).
struct BuildBudget {
  static constexpr size_t kMaxObjects = 50000;
  static constexpr int kMaxDepth = 64;
  std::vector<std::string> building;  // files of the templates being built, outermost first
  size_t objects = 0;
  bool exhausted = false;  // reported once
};

struct BuildContext {
  std::string file;
  BuildBudget* budget = nullptr;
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
