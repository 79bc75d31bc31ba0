#include "engine/Component.h"

#include "engine/Lifecycle.h"
#include "engine/Registry.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"

namespace engine {

Component::~Component() {
  // Components normally leave the indexes when they are destroyed; one freed
  // some other way must not be left listed.
  if (_indexSlots[0].slot >= 0 || _indexSlots[1].slot >= 0)
    if (Lifecycle* engine = Lifecycle::current()) engine->OnComponentGone(*this);
}

Transform& Component::transform() const { return _owner->transform(); }
const std::string& Component::tag() const { return _owner->tag; }
bool Component::CompareTag(std::string_view t) const { return _owner->tag == t; }
void Component::ReadSettings(Settings& settings) { (void)settings; }
std::string Component::TypeName() const { return Registry::NameOf(typeid(*this)); }

void Behaviour::SetEnabled(bool on) {
  if (_enabled == on) return;
  _enabled = on;
  // The flag is stored first, so it holds even with no engine running. While the object is being
  // built, the engine is not told here.
  if (Lifecycle* engine = Lifecycle::current(); engine && !sceneObject()._building) engine->RefreshBehaviour(*this);
}

}  // namespace engine
