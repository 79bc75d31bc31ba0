#include "engine/Scene.h"

#include <map>

#include "engine/Context.h"
#include "engine/Engine.h"

namespace engine {

Scene::~Scene() = default;

// An index outside 0 to size - 1 appends: with three roots, 1 inserts before the second, while -1
// and 3 both go last. The active state is not recomputed here.
void Scene::AttachRoot(std::unique_ptr<SceneObject> obj, int index) {
  obj->_scene = this;
  obj->transform()._parent = nullptr;
  if (index < 0 || index >= static_cast<int>(_roots.size()))
    _roots.push_back(std::move(obj));
  else
    _roots.insert(_roots.begin() + index, std::move(obj));
}

// Passes ownership to the caller, who destroys the object by dropping the result. Returns null and
// changes nothing when the object is not a root of this scene.
std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject& obj) {
  for (auto it = _roots.begin(); it != _roots.end(); ++it)
    if (it->get() == &obj) {
      auto owned = std::move(*it);
      _roots.erase(it);
      owned->_scene = nullptr;
      return owned;
    }
  return nullptr;
}

int Scene::IndexOf(const SceneObject& obj) const {
  for (size_t i = 0; i < _roots.size(); ++i)
    if (_roots[i].get() == &obj) return static_cast<int>(i);
  return -1;
}

namespace {
struct ScenesState {
  std::map<int, Scenes::LoadedListener> loaded;
  int nextHandle = 1;
};
// The scene-loaded listeners and their next handle, in the engine's context.
ScenesState& state() { return Context::Current().Get<ScenesState>(); }

SceneObject* FindInList(const std::vector<std::unique_ptr<SceneObject>>& roots, std::string_view nameOrPath) {
  const size_t slash = nameOrPath.find('/');
  // With a slash, the first part must match a root: "A/B/C" asks root "A" for "B/C". A root that
  // lacks an active match does not end the search, as a later root may share its name.
  if (slash != std::string_view::npos) {
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (auto& r : roots)
      if (!r->IsDead() && r->name == rootName && r->activeInHierarchy())
        if (Transform* t = r->transform().Find(nameOrPath.substr(slash + 1)); t && t->sceneObject().activeInHierarchy())
          return &t->sceneObject();
    return nullptr;
  }
  SceneObject* found = nullptr;
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    // An inactive or dead object hides its whole subtree; once something is found, the remaining
    // calls return at once.
    if (found || o.IsDead() || !o.activeInHierarchy()) return;
    if (o.name == nameOrPath) {
      found = &o;
      return;
    }
    for (auto& c : o.transform().children()) walk(*c);
  };
  for (auto& r : roots) walk(*r);
  return found;
}
}  // namespace

void Scenes::Load(const std::string& name) { Engine::Current().RequestSceneLoad(name); }
const std::string& Scenes::activeSceneName() { return Engine::Current().activeScene().name(); }

void Scenes::KeepAlive(SceneObject& obj) { Engine::Current().KeepAlive(obj.transform().root().sceneObject()); }

SceneObject* Scenes::Find(std::string_view nameOrPath) {
  Engine& e = Engine::Current();
  if (SceneObject* o = FindInList(e.activeScene().roots(), nameOrPath)) return o;
  return FindInList(e.keepAliveScene().roots(), nameOrPath);
}

ComponentIndex& Scenes::Index(bool includeInactive) { return Engine::Current().components(includeInactive); }

void Scenes::VisitAll(const std::function<void(SceneObject&)>& visit) {
  Engine& e = Engine::Current();
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    if (o.IsDead()) return;
    visit(o);
    // Indexing with a fresh size check, rather than iterators, lets `visit` add children without
    // invalidating the loop.
    for (size_t i = 0; i < o.transform().children().size(); ++i) walk(*o.transform().children()[i]);
  };
  for (Scene* s : {&e.activeScene(), &e.keepAliveScene()})
    for (size_t i = 0; i < s->roots().size(); ++i) walk(*s->roots()[i]);
}

int Scenes::AddLoadedListener(LoadedListener listener) {
  int h = state().nextHandle++;
  state().loaded[h] = std::move(listener);
  return h;
}
void Scenes::RemoveLoadedListener(int handle) { state().loaded.erase(handle); }
void Scenes::NotifyLoaded(const std::string& sceneName) {
  auto snapshot = state().loaded;
  for (auto& [h, l] : snapshot)
    if (l) l(sceneName);
}

}  // namespace engine
