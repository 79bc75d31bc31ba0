/*
 * Turns templates into part objects, keeps them for reuse and hands them to the inherited
 * ChangePart. One map leads from a template's id to its object, another from a path to that id,
 * which lets HidePart work without loading anything.
 */
#include "game/body/DynamicPartCombiner.h"

#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "game/body/MergePartBase.h"

namespace body {

void DynamicPartCombiner::AddPart(const std::string& path) {
  auto tpl = engine::Resources::Load<engine::Template>(path);
  if (!tpl) return;
  // HidePart finds the part through this entry; adding by template alone makes none.
  CachePathId(path, tpl->instanceId());
  AddPart(tpl);
}

void DynamicPartCombiner::AddPart(const std::shared_ptr<engine::Template>& tpl) {
  if (!tpl) return;
  ChangePart(GenPart(tpl));
}

MergePartBase* DynamicPartCombiner::GenPart(const std::shared_ptr<engine::Template>& tpl) {
  if (!tpl) return nullptr;
  const int key = tpl->instanceId();
  auto it = _dictPartObjs.find(key);
  // An entry whose object is gone counts as missing, and insert_or_assign then replaces the dead
  // reference under the same key.
  if (it == _dictPartObjs.end() || !it->second) {
    engine::SceneObject* obj = engine::Instantiate(*tpl, &transform());
    if (!obj) return nullptr;
    obj->name = tpl->objectName();
    it = _dictPartObjs.insert_or_assign(key, engine::Ref<engine::SceneObject>(obj)).first;
  }
  return it->second->GetComponent<MergePartBase>();
}

void DynamicPartCombiner::PrebuildPart(const std::shared_ptr<engine::Template>& tpl) {
  if (!tpl) return;
  // Must come before GenPart, or a part already in play would be deactivated below.
  if (auto it = _dictPartObjs.find(tpl->instanceId()); it != _dictPartObjs.end() && it->second) return;
  MergePartBase* part = GenPart(tpl);
  // Its fader is made while the part is still active (a fader drives the
  // part's active renderer), so the door that gives the part mid-race only
  // starts the fade.
  if (part) part->InitFader();
  // Looked up again because GenPart returns null both for a failed spawn and for an object without
  // a MergePartBase; the latter is still deactivated.
  if (auto it = _dictPartObjs.find(tpl->instanceId()); it != _dictPartObjs.end() && it->second)
    it->second->SetActive(false);
}

void DynamicPartCombiner::HidePart(const std::string& path) {
  auto id = _dictPath2InstId.find(path);
  if (id == _dictPath2InstId.end()) return;
  auto obj = _dictPartObjs.find(id->second);
  if (obj == _dictPartObjs.end() || !obj->second) return;
  if (MergePartBase* part = obj->second->GetComponent<MergePartBase>()) part->OnHide();
}

}  // namespace body
