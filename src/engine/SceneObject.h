#pragma once
// An object in a scene: a transform, a tag, an active flag and components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/BehaviourHooks.h"
#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Scene;

class SceneObject final : public Object {
 public:
  // Makes an object under `parent`, or at the root of the active scene.
  static SceneObject* Create(std::string name, Transform* parent = nullptr);

  explicit SceneObject(std::string name);
  ~SceneObject() override;

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene* scene() const;

  std::string tag = "Untagged";
  int layer = 0;
  bool CompareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<Behaviour, T>) FrameHooks::Bind<T>(*made);
    return static_cast<T*>(AddComponent(std::move(made)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDead()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDead()) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // This object first, then its children depth-first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : _transform.children())
      if (auto* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents(out);
    for (auto& child : _transform.children()) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // This object first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->parent())
      if (auto* c = t->sceneObject().template GetComponent<T>()) return c;
    return nullptr;
  }

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;
  friend class Behaviour;
  friend struct BuildContext;
  void RefreshActiveInHierarchy();

  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  Scene* _scene = nullptr;  // set on roots; children ask their root
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _building = false;  // lifecycle held back while a template is being built
};

}  // namespace engine

namespace engine {

// Transforms are not objects of their own: a Ref to one follows its scene object.
template <>
class Ref<Transform> {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(Transform* t) : _obj(t ? &t->sceneObject() : nullptr) {}
  Ref(Transform& t) : _obj(&t.sceneObject()) {}
  Transform* Get() const {
    SceneObject* o = _obj.Get();
    return o ? &o->transform() : nullptr;
  }
  Transform* operator->() const { return Get(); }
  Transform& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const Ref<Transform>& o) const { return Get() == o.Get(); }
  bool operator==(const Transform* p) const { return Get() == p; }
  void Reset(Transform* t = nullptr) { _obj.Reset(t ? &t->sceneObject() : nullptr); }

 private:
  Ref<SceneObject> _obj;
};

}  // namespace engine
