#pragma once
// Object templates: a JSON description of a hierarchy with its components and
// their settings, instantiated into live objects.

#include <memory>
#include <string>

#include "engine/Asset.h"

namespace engine {

class SceneObject;
class Transform;

class Template final : public Asset {
 public:
  struct Data;
  explicit Template(std::unique_ptr<Data> data);
  ~Template() override;
  // Parses template JSON text; a parse failure is an Error line and null.
  static std::shared_ptr<Template> FromText(const std::string& text, const std::string& fileName);
  const Data& data() const { return *_data; }
  // The name of the object the template builds: its root's "name", else the
  // name of the resource it was loaded from.
  std::string objectName() const;

 private:
  std::unique_ptr<Data> _data;
};

// Builds a live copy of the template under `parent` (or at the root of the
// active scene). Its behaviours get OnCreate and OnEnable before this returns
// and OnStart before their first update. The copy keeps the template's name
// until the caller renames it.
SceneObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
SceneObject* Instantiate(const std::shared_ptr<Template>& tpl, Transform* parent = nullptr);

// Builds the objects of a scene file into the active scene; false when the
// file is missing or does not parse.
bool BuildSceneFromFile(const std::string& sceneName);

}  // namespace engine
