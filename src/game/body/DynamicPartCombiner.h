#pragma once
// A combiner that spawns its part objects on demand from templates, once per
// template, and reuses them for ever after (so swapping parts during a run
// allocates only the first time). A level builds ahead the parts its doors can
// give (PrebuildPart), so a swap mid-race allocates nothing.

#include <map>
#include <memory>
#include <string>

#include "engine/Template.h"
#include "game/body/MergePartCombiner.h"

namespace body {

class DynamicPartCombiner : public MergePartCombiner {
 public:
  // Adds the part of the template at that resource path; nothing when it loads nothing.
  void AddPart(const std::string& path);
  void AddPart(const std::shared_ptr<engine::Template>& tpl);
  // Hides the part added earlier from that path; the slot keeps referring to it.
  void HidePart(const std::string& path);
  // The part object for a template, spawned under the root on first use.
  MergePartBase* GenPart(const std::shared_ptr<engine::Template>& tpl);
  // Spawns the part object for a template ahead of its use, hidden (inactive)
  // until a part change shows it; a part spawned already is left as it is.
  void PrebuildPart(const std::shared_ptr<engine::Template>& tpl);
  void CachePathId(const std::string& path, int instId) { _dictPath2InstId[path] = instId; }
  int spawnedCount() const { return static_cast<int>(_dictPartObjs.size()); }

 protected:
  std::map<int, engine::Ref<engine::SceneObject>> _dictPartObjs;
  std::map<std::string, int> _dictPath2InstId;
};

}  // namespace body
