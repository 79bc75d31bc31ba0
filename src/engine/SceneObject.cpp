/*
 * Creates scene objects, attaches their components and keeps the cached active state right down
 * the hierarchy. Changes to that state flow from parent to child through RefreshActiveInHierarchy,
 * which also has the current Lifecycle refresh the components. While an object's _building flag is
 * set, its components are stored without telling the Lifecycle.
 */
#include "engine/SceneObject.h"

#include "engine/Lifecycle.h"
#include "engine/Registry.h"
#include "engine/Scene.h"

namespace engine {

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  auto obj = std::make_unique<SceneObject>(std::move(name));
  // Ownership moves into the parent or scene below, but the object stays at the same address, so
  // this pointer remains valid.
  SceneObject* raw = obj.get();
  if (parent)
    parent->AttachChild(std::move(obj));
  else
    Lifecycle::Current().activeScene().AttachRoot(std::move(obj));
  // Must follow the attachment, because the result depends on the parent.
  raw->RefreshActiveInHierarchy();
  return raw;
}

SceneObject::SceneObject(std::string n) : _transform(*this) { name = std::move(n); }

SceneObject::~SceneObject() {
  // Children and components go with the object; their Refs read null.
  for (auto& c : _components) c->MarkDead();
  MarkDead();
}

Scene* SceneObject::scene() const {
  const Transform* t = &_transform;
  while (t->parent()) t = t->parent();
  // Only roots carry _scene, so the climb ends at one; null means that root is in no scene.
  return t->sceneObject()._scene;
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
  const Transform* p = _transform.parent();
  // Uses the parent's cached flag, so the parent must be up to date first. A child with its own
  // flag on under an inactive parent gets false.
  const bool now = _activeSelf && (!p || p->sceneObject()._activeInHierarchy);
  _activeInHierarchy = now;
  if (Lifecycle* engine = Lifecycle::current(); engine && !_building) {
    for (size_t i = 0; i < _components.size(); ++i) engine->RefreshComponent(*_components[i]);
  }
  for (size_t i = 0; i < _transform.children().size(); ++i) _transform.children()[i]->RefreshActiveInHierarchy();
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The owner is set and the component stored before the Lifecycle hears of it, so it can already
  // be reached from its object.
  raw->_owner = this;
  _components.push_back(std::move(component));
  if (Lifecycle* engine = Lifecycle::current(); engine && !_building) engine->OnComponentAdded(*raw);
  return raw;
}

}  // namespace engine
