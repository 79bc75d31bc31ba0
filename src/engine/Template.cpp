#include "engine/Template.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/BuildContext.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"

namespace engine {

using json = nlohmann::json;

// Defined here and held through a unique_ptr, which keeps the JSON library out of the header.
struct Template::Data {
  json root;
  std::string file;
};

Template::Template(std::unique_ptr<Data> data) : _data(std::move(data)) {}
// Has to stand after the definition of Data: unique_ptr can only delete a complete type.
Template::~Template() = default;

std::string Template::objectName() const {
  auto it = _data->root.find("name");
  if (it != _data->root.end() && it->is_string()) return it->get<std::string>();
  return name;
}

namespace {

// Only the pointer is cast, nothing is copied, so the result is valid just as long as the json
// value it came from.
const Settings::Node* N(const json& j) { return reinterpret_cast<const Settings::Node*>(&j); }

bool ParseJson(const std::string& text, const std::string& file, json& out) { return ParseJsonText(text, file, out); }

// The locals start from the object's present values, so whatever Read does not set is written back
// as it was. That matters for a nested template, whose root already has a transform when the
// including node's "transform" is applied over it.
void ReadTransform(const json& node, Transform& t, const std::string& file, const std::string& place,
                   BuildContext& ctx) {
  auto it = node.find("transform");
  if (it == node.end()) return;
  if (!it->is_object()) {
    Log::Error(fmt::format("{}: {}/transform: should be a record", file, place));
    return;
  }
  Settings s(N(*it), file, place + "/transform", &ctx);
  Vector3 p = t.localPosition(), scale = t.localScale();
  Quaternion q = t.localRotation();
  s.Read("position", p);
  // Both keys write into q, so "rotation" wins where a node gives both.
  s.Read("euler", q);
  s.Read("rotation", q);
  s.Read("scale", scale);
  for (auto& k : s.UnreadKeys()) s.Error(fmt::format("unknown setting '{}'", k));
  t.SetLocalPosition(p);
  t.SetLocalRotation(q);
  t.SetLocalScale(scale);
}

// Serves a component's first settings and later overrides alike; isOverride changes only the
// wording of the error for unknown keys.
void ApplySettings(Component& c, const json& node, const std::string& file, const std::string& place, BuildContext& ctx,
                   bool isOverride) {
  Settings s(N(node), file, place, &ctx);
  // The caller has already used "type" to choose the component, so it must not be reported as
  // unknown below.
  s.MarkRead("type");
  // Behaviours take "enabled" here, ahead of their own settings. For other components the key is
  // left to ReadSettings, and is reported as unknown if that does not read it.
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    bool enabled = b->enabled();
    s.Read("enabled", enabled);
    b->SetEnabled(enabled);
  }
  // A throwing ReadSettings costs only the rest of this component's settings: the component stays
  // on its object and the build continues.
  try {
    c.ReadSettings(s);
  } catch (const std::exception& e) {
    s.Error(fmt::format("{} settings: {}", c.TypeName(), e.what()));
    return;  // the keys after the fault were never reached; they are not unknown
  }
  for (auto& k : s.UnreadKeys())
    s.Error(fmt::format("{} {}has no setting '{}'", c.TypeName(), isOverride ? "(override) " : "", k));
}

SceneObject* BuildNode(const json& node, Transform* parent, Scene* scene, BuildContext& ctx, const std::string& place,
                       int depth);

// Applies a nested instance's "set" overrides: keys "Type" (on the instance's
// root) or "Child/Path:Type".
void ApplyOverrides(SceneObject& instance, const json& sets, BuildContext& ctx, const std::string& place) {
  if (!sets.is_object()) {
    Log::Error(fmt::format("{}: {}/set: should be a record", ctx.file, place));
    return;
  }
  // The json type keeps its keys sorted, so overrides are applied in key order, not in the order
  // of the file.
  for (auto it = sets.begin(); it != sets.end(); ++it) {
    const std::string& key = it.key();
    // The last colon splits the key: "Arm/Hand:Light" gives path "Arm/Hand" and type "Light",
    // while plain "Light" gives an empty path, which means the instance's root.
    const size_t colon = key.rfind(':');
    std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
    std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
    // Lets a key be written like a reference: "#Arm/Hand:Light" means the same as
    // "Arm/Hand:Light".
    if (!path.empty() && path[0] == '#') path.erase(0, 1);
    Transform* t = path.empty() ? &instance.transform() : instance.transform().Find(path);
    Component* target = nullptr;
    // The first component of the type is taken, so a second one of the same type on that object
    // cannot be overridden.
    if (t)
      for (auto& c : t->sceneObject().components())
        if (c->TypeName() == type) {
          target = c.get();
          break;
        }
    if (!target) {
      Log::Error(fmt::format("{}: {}/set/{}: the instance has no component {}", ctx.file, place, key, type));
      continue;
    }
    if (!it->is_object()) {
      Log::Error(fmt::format("{}: {}/set/{}: should be a record", ctx.file, place, key));
      continue;
    }
    ApplySettings(*target, *it, ctx.file, place + "/set/" + key, ctx, true);
  }
}

// Components come before children, so a component's settings are read while the objects below it
// do not exist yet. References to them therefore have to wait for ResolveAll.
void BuildComponentsAndChildren(const json& node, SceneObject& obj, BuildContext& ctx, const std::string& place,
                                int depth) {
  if (auto it = node.find("components"); it != node.end()) {
    if (!it->is_array()) {
      Log::Error(fmt::format("{}: {}/components: should be a list", ctx.file, place));
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const json& cj = (*it)[i];
        // Places are paths into the JSON. The root's place is empty, so its third component is
        // "/components/2" and that of its first child is "/children/0/components/2".
        const std::string cplace = fmt::format("{}/components/{}", place, i);
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          Log::Error(fmt::format("{}: {}: a component needs a \"type\"", ctx.file, cplace));
          continue;
        }
        const std::string type = cj["type"].get<std::string>();
        auto comp = Registry::MakeComponent(type);
        if (!comp) {
          Log::Error(fmt::format("{}: {}: unknown component type '{}'", ctx.file, cplace, type));
          continue;
        }
        Component* c = obj.AddComponent(std::move(comp));
        ApplySettings(*c, cj, ctx.file, cplace, ctx, false);
      }
    }
  }
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) {
      Log::Error(fmt::format("{}: {}/children: should be a list", ctx.file, place));
    } else {
      // The result is not needed: the parent already owns the child, and a child that fails is
      // left out while its siblings are still built.
      for (size_t i = 0; i < it->size(); ++i)
        BuildNode((*it)[i], &obj.transform(), nullptr, ctx, fmt::format("{}/children/{}", place, i), depth + 1);
    }
  }
}

// The parent or scene takes ownership and the returned pointer only refers to the object. A parent
// takes precedence over `scene`; with neither, the object becomes a root of the active scene.
SceneObject* NewObject(std::string name, Transform* parent, Scene* scene) {
  auto owned = std::make_unique<SceneObject>(std::move(name));
  SceneObject* obj = owned.get();
  // Set before attaching, so the object is already marked when it enters the hierarchy.
  BuildContext::SetBuilding(*obj, true);
  if (parent)
    parent->AttachChild(std::move(owned));
  else
    (scene ? *scene : Engine::Current().activeScene()).AttachRoot(std::move(owned));
  return obj;
}

SceneObject* BuildFromTemplate(const Template& tpl, Transform* parent, Scene* scene, int depth, BuildBudget& budget);

// A text member of an object, or `fallback` when it is absent or not a text.
std::string TextMember(const json& node, const char* key, std::string fallback) {
  auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

// Returns null when no object was made: the node is no record, nests too deep, is past the object
// limit or includes a template that is still being built. With a "template", the nested hierarchy
// is built first and the node's own settings are then laid over its root.
SceneObject* BuildNode(const json& node, Transform* parent, Scene* scene, BuildContext& ctx, const std::string& place,
                       int depth) {
  const std::string where = place.empty() ? "/" : place;
  if (!node.is_object()) {
    Log::Error(fmt::format("{}: {}: an object should be a record", ctx.file, where));
    return nullptr;
  }
  // Including a template takes a level too: its root is built at depth + 1, although it stands in
  // for this node's object.
  if (depth > BuildBudget::kMaxDepth) {
    Log::Error(fmt::format("{}: {}: objects nest more than {} deep", ctx.file, where, BuildBudget::kMaxDepth));
    return nullptr;
  }
  BuildBudget& budget = *ctx.budget;
  if (budget.objects >= BuildBudget::kMaxObjects) {
    // The flag keeps this to one line per build, however many nodes follow.
    if (!budget.exhausted)
      Log::Error(fmt::format("{}: {}: the build passes {} objects; the rest is left out", ctx.file, where,
                             BuildBudget::kMaxObjects));
    budget.exhausted = true;
    return nullptr;
  }
  // Counts nodes rather than finished objects: an instance of a template with one object adds 2,
  // once here and once for the template's root.
  ++budget.objects;
  SceneObject* obj = nullptr;
  if (auto it = node.find("template"); it != node.end()) {
    const std::string path = it->is_string() ? it->get<std::string>() : "";
    auto nested = path.empty() ? nullptr : Resources::Load<Template>(path);
    if (nested) {
      const std::string& nestedFile = nested->data().file;
      // `building` is a stack of the template files now under construction. A including B
      // including A is refused at the second A, while two instances of B side by side are fine
      // because B is popped in between.
      if (std::find(budget.building.begin(), budget.building.end(), nestedFile) != budget.building.end()) {
        Log::Error(fmt::format("{}: {}: template '{}' includes itself", ctx.file, where, path));
        return nullptr;
      }
      obj = BuildFromTemplate(*nested, parent, scene, depth + 1, budget);
      // Once the object limit is hit, no placeholder may be made either, or the build would grow
      // past the limit.
      if (!obj && budget.exhausted) return nullptr;
    }
    // An empty object takes the place of a template that cannot be built, so this node's name,
    // transform, components and children still have something to go on.
    if (!obj) {
      Log::Error(fmt::format("{}: {}: template '{}' could not be built", ctx.file, where, path));
      obj = NewObject(TextMember(node, "name", path), parent, scene);
    }
  } else {
    obj = NewObject(TextMember(node, "name", "Object"), parent, scene);
  }
  auto wrongKind = [&](const char* key, const char* want) {
    Log::Error(fmt::format("{}: {}: '{}' should be {}", ctx.file, where, key, want));
  };
  // On an instance this renames the template's root. References inside the template are already
  // resolved by now, so the new name cannot break them.
  if (auto it = node.find("name"); it != node.end()) {
    if (it->is_string())
      obj->name = it->get<std::string>();
    else
      wrongKind("name", "a text");
  }
  if (auto it = node.find("tag"); it != node.end()) {
    if (it->is_string())
      obj->tag = it->get<std::string>();
    else
      wrongKind("tag", "a text");
  }
  if (auto it = node.find("layer"); it != node.end()) {
    // Unsigned is tested first because is_number_integer is also true for unsigned values, and
    // 18446744073709551615 read as int64_t would turn into -1 and pass. 2147483648 is refused, as
    // is 3.0, which is a floating-point number.
    const bool fits = it->is_number_unsigned()  ? it->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                      : it->is_number_integer() ? it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX
                                                : false;
    if (fits)
      obj->layer = static_cast<int>(it->get<int64_t>());
    else
      wrongKind("layer", "a whole number within the 32-bit range");
  }
  if (auto it = node.find("active"); it != node.end()) {
    if (it->is_boolean())
      obj->SetActive(it->get<bool>());
    else
      wrongKind("active", "true or false");
  }
  ReadTransform(node, obj->transform(), ctx.file, place, ctx);
  BuildComponentsAndChildren(node, *obj, ctx, place, depth);
  // Applied last, so the paths can reach the template's objects as well as children and components
  // this node has just added.
  if (auto it = node.find("set"); it != node.end()) ApplyOverrides(*obj, *it, ctx, place);
  static const char* known[] = {"name",       "tag",      "layer",    "active", "transform",
                                "components", "children", "template", "set"};
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok)
      Log::Error(fmt::format("{}: {}: unknown object setting '{}'", ctx.file, place.empty() ? "/" : place, it.key()));
  }
  return obj;
}

// Each template gets a fresh context, so its references start at its own root and its messages
// name its own file. The shared budget makes the limits hold across all nested templates together.
SceneObject* BuildFromTemplate(const Template& tpl, Transform* parent, Scene* scene, int depth, BuildBudget& budget) {
  BuildContext ctx;
  ctx.file = tpl.data().file;
  ctx.budget = &budget;
  budget.building.push_back(ctx.file);
  SceneObject* root = BuildNode(tpl.data().root, parent, scene, ctx, "", depth);
  budget.building.pop_back();
  // The root is known only now, so references wait until here. A nested template is resolved
  // before its including node applies "set".
  ctx.root = root;
  if (root) ctx.ResolveAll();
  return root;
}

void FinishBuild(SceneObject& root) {
  // Lifecycle runs once the whole hierarchy and its overrides are in place.
  std::function<void(SceneObject&)> clear = [&](SceneObject& o) {
    BuildContext::SetBuilding(o, false);
    for (auto& c : o.transform().children()) clear(*c);
  };
  // The marks are cleared in the whole tree before the refresh, so no object is still marked as
  // building when the engine walks it. Nested templates are not finished on their own; this runs
  // once from the outermost root.
  clear(root);
  if (Engine::Exists()) Engine::Current().RefreshSubtree(root);
}
}  // namespace

// The file name serves for messages and also as the template's identity in the check for
// self-inclusion, so different templates need different names.
std::shared_ptr<Template> Template::FromText(const std::string& text, const std::string& fileName) {
  auto data = std::make_unique<Data>();
  data->file = fileName;
  if (!ParseJson(text, fileName, data->root)) return nullptr;
  if (!data->root.is_object()) {
    Log::Error(fmt::format("{}: a template should be one object record", fileName));
    return nullptr;
  }
  return std::make_shared<Template>(std::move(data));
}

SceneObject* Instantiate(const Template& tpl, Transform* parent) {
  BuildBudget budget;
  SceneObject* root = BuildFromTemplate(tpl, parent, nullptr, 0, budget);
  if (root) FinishBuild(*root);
  return root;
}

SceneObject* Instantiate(const std::shared_ptr<Template>& tpl, Transform* parent) {
  VAVU_CHECK(tpl, "Instantiate(): the template is missing", nullptr);
  return Instantiate(*tpl, parent);
}

void BuildContext::SetBuilding(SceneObject& o, bool on) { o._building = on; }

// Returns true once the list itself is usable; single objects that fail are logged and left out.
bool BuildSceneFromFile(const std::string& sceneName) {
  const std::string file = Application::assetsPath() + "/Scenes/" + sceneName + ".json";
  std::string text;
  if (!ReadWholeFile(file, text)) {
    Log::Error(fmt::format("Scenes: scene '{}' not found ({})", sceneName, file));
    return false;
  }
  json root;
  if (!ParseJson(text, file, root)) return false;
  // Two layouts are accepted: a record with a list "objects", or the bare list.
  const json* objects = &root;
  if (root.is_object()) {
    auto it = root.find("objects");
    if (it == root.end() || !it->is_array()) {
      Log::Error(fmt::format("{}: a scene needs a list \"objects\"", file));
      return false;
    }
    objects = &*it;
  }
  if (!objects->is_array()) {
    Log::Error(fmt::format("{}: a scene should be a list of objects", file));
    return false;
  }
  // One budget and one context serve all roots of the file, so the object limit covers the scene
  // as a whole. ctx.root is not set here, which makes Resolve search the scene's roots instead.
  BuildBudget budget;
  BuildContext ctx;
  ctx.file = file;
  ctx.budget = &budget;
  ctx.scene = &Engine::Current().activeScene();
  std::vector<SceneObject*> built;
  for (size_t i = 0; i < objects->size(); ++i)
    if (SceneObject* o = BuildNode((*objects)[i], nullptr, ctx.scene, ctx, fmt::format("/objects/{}", i), 0))
      built.push_back(o);
  // Waits for every root, so an object can refer to one listed after it. All references are filled
  // in before the first FinishBuild starts any lifecycle.
  ctx.ResolveAll();
  for (SceneObject* o : built) FinishBuild(*o);
  return true;
}

// "#Arm/Hand:Light" gives path "Arm/Hand" and type "Light"; without a type the object itself is
// the result. The text must not be empty, since substr(1) would throw. Under a template root, a
// bare "#" means that root.
Object* BuildContext::Resolve(const std::string& pathIn, const std::string& place) const {
  std::string path = pathIn.substr(1);  // drop '#'
  std::string type;
  if (const size_t colon = path.rfind(':'); colon != std::string::npos) {
    type = path.substr(colon + 1);
    path = path.substr(0, colon);
  }
  SceneObject* target = nullptr;
  if (root) {
    if (path.empty()) {
      target = root;
    } else if (Transform* t = root->transform().Find(path)) {
      target = &t->sceneObject();
    }
  } else if (scene) {
    // In a scene the first segment names a root and the rest is searched below it: "Car/Wheel"
    // looks for "Wheel" under "Car". If several roots share the name, the search goes on until one
    // of them has the path.
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (auto& r : scene->roots())
      if (r->name == first) {
        if (slash == std::string::npos) {
          target = r.get();
        } else if (Transform* t = r->transform().Find(path.substr(slash + 1))) {
          target = &t->sceneObject();
        }
        if (target) break;
      }
  }
  if (!target) {
    Log::Error(fmt::format("{}: {}: reference '{}' names no object", file, place, pathIn));
    return nullptr;
  }
  if (type.empty()) return target;
  for (auto& c : target->components())
    if (c->TypeName() == type) return c.get();
  Log::Error(fmt::format("{}: {}: reference '{}': the object has no component {}", file, place, pathIn, type));
  return nullptr;
}

// A reference that does not resolve is logged by Resolve and its assign is skipped, so the field
// keeps what it had.
void BuildContext::ResolveAll() {
  for (auto& f : fixups)
    if (Object* o = Resolve(f.path, f.place)) f.assign(o);
  fixups.clear();
}

}  // namespace engine
