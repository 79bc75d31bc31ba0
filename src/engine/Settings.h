#pragma once
// Authored settings of one component or data asset, read by name. Reading is
// lenient and reported: a value of the wrong shape is an Error line naming the
// file and the place, and the field keeps its value. Keys that nothing reads
// are reported as unknown settings after the component has read its own.
//
// References: "#Child/Grandchild" names an object inside the same template or
// scene, "#Child:Type" a component on it ("#" alone is the root); they are
// resolved once the whole template is built. A bare path is a resource.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"

namespace engine {

struct BuildContext;

class Settings {
 public:
  // Opaque: the JSON node lives in the .cpp so no header pulls in the JSON library.
  struct Node;
  Settings(const Node* node, std::string file, std::string place, BuildContext* context);
  ~Settings();
  Settings(Settings&&) noexcept;

  bool Has(std::string_view key) const;
  const std::string& file() const { return _file; }
  const std::string& place() const { return _place; }

  void Read(std::string_view key, bool& value);
  void Read(std::string_view key, int& value);
  void Read(std::string_view key, float& value);
  void Read(std::string_view key, double& value);
  void Read(std::string_view key, std::string& value);
  void Read(std::string_view key, Vector2& value);
  void Read(std::string_view key, Vector3& value);
  void Read(std::string_view key, Vector4& value);
  void Read(std::string_view key, Quaternion& value);  // Euler degrees [x, y, z] or [x, y, z, w]
  void Read(std::string_view key, Color& value);       // [r, g, b(, a)] or "#RRGGBB(AA)"
  void Read(std::string_view key, std::vector<int>& value);
  void Read(std::string_view key, std::vector<float>& value);
  void Read(std::string_view key, std::vector<std::string>& value);
  void Read(std::string_view key, std::vector<Vector3>& value);

  // Enumerations are stored as numbers, or as names when `names` is given
  // (names[i] is the name of value i).
  template <class E>
  requires std::is_enum_v<E>
  void Read(std::string_view key, E& value, const std::vector<std::string_view>& names = {}) {
    int v = static_cast<int>(value);
    if (ReadEnum(key, v, names)) value = static_cast<E>(v);
  }
  template <class E>
  requires std::is_enum_v<E>
  void Read(std::string_view key, std::vector<E>& value, const std::vector<std::string_view>& names = {}) {
    std::vector<int> ints;
    if (!ReadEnumList(key, ints, names)) return;
    value.clear();
    for (int v : ints) value.push_back(static_cast<E>(v));
  }

  // A reference to an object or component inside the same template or scene.
  template <class T>
  void Read(std::string_view key, Ref<T>& ref) {
    std::string path;
    if (!ReadRefPath(key, path)) return;
    ref = nullptr;
    Defer(path, [&ref](Object* o) {
      if (auto* t = Cast<T>(o)) ref = Ref<T>(t);
    });
  }
  template <class T>
  void Read(std::string_view key, std::vector<Ref<T>>& refs) {
    std::vector<std::string> paths;
    if (!ReadRefPaths(key, paths)) return;
    refs.assign(paths.size(), Ref<T>());
    for (size_t i = 0; i < paths.size(); ++i)
      Defer(paths[i], [&refs, i](Object* o) {
        if (auto* t = Cast<T>(o)) refs[i] = Ref<T>(t);
      });
  }
  // A shared asset by resource path (loaded and cached by Resources).
  template <class T>
  requires std::is_base_of_v<Asset, T>
  void Read(std::string_view key, std::shared_ptr<T>& asset) {
    std::string path;
    if (!ReadAssetPath(key, path)) return;
    asset = path.empty() ? nullptr : LoadAsset<T>(path);
  }
  template <class T>
  requires std::is_base_of_v<Asset, T>
  void Read(std::string_view key, std::vector<std::shared_ptr<T>>& assets) {
    std::vector<std::string> paths;
    if (!ReadAssetPaths(key, paths)) return;
    assets.clear();
    for (auto& p : paths) assets.push_back(p.empty() ? nullptr : LoadAsset<T>(p));
  }

  // A nested record, or a list of records, read with the same rules.
  Settings Child(std::string_view key);
  std::vector<Settings> Children(std::string_view key);
  // Reads a record straight into a plain struct that has ReadSettings(Settings&).
  template <class T>
  void ReadRecord(std::string_view key, T& record) {
    if (!Has(key)) return;
    Settings child = Child(key);
    record.ReadSettings(child);
  }
  template <class T>
  void ReadRecords(std::string_view key, std::vector<T>& records) {
    if (!Has(key)) return;
    records.clear();
    for (auto& child : Children(key)) {
      records.emplace_back();
      records.back().ReadSettings(child);
    }
  }

  // Reports a problem with this record: "<file>: <place>: <message>".
  void Error(std::string_view message) const;
  // Keys present but never read, for the unknown-setting report.
  std::vector<std::string> UnreadKeys() const;
  void MarkRead(std::string_view key);

 private:
  template <class T>
  static T* Cast(Object* o);
  template <class T>
  static std::shared_ptr<T> LoadAsset(const std::string& path);

  bool ReadEnum(std::string_view key, int& value, const std::vector<std::string_view>& names);
  bool ReadEnumList(std::string_view key, std::vector<int>& value, const std::vector<std::string_view>& names);
  bool ReadRefPath(std::string_view key, std::string& path);
  bool ReadRefPaths(std::string_view key, std::vector<std::string>& paths);
  bool ReadAssetPath(std::string_view key, std::string& path);
  bool ReadAssetPaths(std::string_view key, std::vector<std::string>& paths);
  void Defer(const std::string& path, std::function<void(Object*)> assign);

  const Node* _node;
  std::string _file;
  std::string _place;
  BuildContext* _context;
  std::vector<std::string> _read;
};

// --- template definitions ---

template <class T>
T* Settings::Cast(Object* o) {
  if constexpr (std::is_same_v<T, Transform>) {
    auto* so = dynamic_cast<SceneObject*>(o);
    return so ? &so->transform() : nullptr;
  } else if constexpr (std::is_base_of_v<Component, T>) {
    if (auto* so = dynamic_cast<SceneObject*>(o)) return so->GetComponent<T>();
    return dynamic_cast<T*>(o);
  } else {
    return dynamic_cast<T*>(o);
  }
}
template <class T>
std::shared_ptr<T> Settings::LoadAsset(const std::string& path) {
  return Resources::Load<T>(path);
}
}  // namespace engine
