#pragma once
// Scenes hold root objects. Scenes::Load replaces the active scene at the end
// of the frame; objects kept alive live in a scene of their own that no load
// touches.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentIndex.h"
#include "engine/SceneObject.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : _name(std::move(name)) {}
  ~Scene();
  const std::string& name() const { return _name; }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return _roots; }

  // Ownership of roots (used by Transform and the engine).
  void AttachRoot(std::unique_ptr<SceneObject> obj, int index = -1);
  std::unique_ptr<SceneObject> DetachRoot(SceneObject& obj);
  int IndexOf(const SceneObject& obj) const;

 private:
  std::string _name;
  std::vector<std::unique_ptr<SceneObject>> _roots;
};

class Scenes {
 public:
  // Replaces the active scene with "Scenes/<name>.json" at the end of the frame.
  static void Load(const std::string& name);
  static const std::string& activeSceneName();
  // Moves a root object (or the root of the given object) out of scene loads.
  static void KeepAlive(SceneObject& obj);

  // An active object by name, or by a path "Root/Child" from a scene root.
  static SceneObject* Find(std::string_view nameOrPath);
  // Components by type from the engine's lists (see ComponentIndex): the live
  // ones (enabled behaviours on active objects), or with `includeInactive`
  // every one not destroyed. No walk of the scene, and no cast per component.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    return Index(includeInactive).template First<T>();
  }
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
  }
  // Appends to `out`, so a caller can keep its storage from frame to frame.
  template <class T>
  static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
    Index(includeInactive).template ForEach<T>([&](T& c) { out.push_back(&c); });
  }
  // Calls `visit(T&)` for each; members joining during the visit are not visited.
  template <class T, class Visit>
  static void ForEachObjectOfType(Visit&& visit, bool includeInactive = false) {
    Index(includeInactive).template ForEach<T>(visit);
  }
  // Every object of every loaded scene, depth-first, inactive ones included.
  static void VisitAll(const std::function<void(SceneObject&)>& visit);

  // Told after a scene has loaded (its objects created and enabled).
  using LoadedListener = std::function<void(const std::string& sceneName)>;
  static int AddLoadedListener(LoadedListener listener);
  static void RemoveLoadedListener(int handle);
  static void NotifyLoaded(const std::string& sceneName);  // by the engine

 private:
  static ComponentIndex& Index(bool includeInactive);
};

}  // namespace engine
