/*
 * Keeps the table of shaders by name, stores the named properties of materials and builds
 * materials from JSON text. Each kind of property sits in a list of its own that is searched from
 * the front. Setters count _version up, so a holder of the material can tell that it changed.
 * FromText fills a new material through those same setters, so loaded and hand-made materials
 * follow the same rules.
 */
#include "engine/Material.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Texture.h"

namespace engine {

using json = nlohmann::json;

// --- shaders -------------------------------------------------------------------

namespace {
using ShaderMap = std::map<std::string, ShaderInfo, std::less<>>;
// The key is copied out first because info is moved from in the same statement. Registering a
// known name overwrites the entry in place: pointers from Shader::Find stay valid but then show
// the new values.
void AddShader(ShaderMap& map, ShaderInfo info) {
  std::string key = info.name;
  map[std::move(key)] = std::move(info);
}
void AddBuiltIns(ShaderMap& map) {
  AddShader(map, ShaderInfo("Toon", 2000, false, true));
  AddShader(map, ShaderInfo("Unlit", 2000, false, false));
  AddShader(map, ShaderInfo("Transparent", 3000, true, false));
}
// Entries keep their address for the life of the process (a map never moves
// them), so draws may hold a ShaderInfo pointer through a frame.
ShaderMap& Shaders() {
  // Filled by its own initialiser, which runs once, so the built-ins are there before the first
  // lookup.
  static ShaderMap shaders = [] {
    ShaderMap map;
    AddBuiltIns(map);
    return map;
  }();
  return shaders;
}

// The pointer leads into the vector and holds only until an entry is added to that list.
template <class T>
T* FindIn(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (auto& [k, v] : list)
    if (k == name) return &v;
  return nullptr;
}
template <class T>
const T* FindIn(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (auto& [k, v] : list)
    if (k == name) return &v;
  return nullptr;
}
// Overwrites an existing entry before it thinks of appending, which keeps names unique and lets
// FindIn stop at the first match.
template <class T>
void SetIn(std::vector<std::pair<std::string, T>>& list, std::string_view name, const T& value) {
  if (T* v = FindIn(list, name))
    *v = value;
  else
    list.emplace_back(std::string(name), value);
}
}  // namespace

const ShaderInfo* Shader::Find(std::string_view name) {
  auto& s = Shaders();
  // The map's std::less<> lets a string_view be looked up without building a string.
  auto it = s.find(name);
  return it == s.end() ? nullptr : &it->second;
}

void Shader::Register(ShaderInfo info) { AddShader(Shaders(), std::move(info)); }

void Shader::ForEach(const std::function<void(const ShaderInfo&)>& visit) {
  for (const auto& [name, info] : Shaders()) visit(info);
}

// Writes the built-ins over whatever now bears their names; other registered shaders stay.
void Shader::RegisterBuiltIns() { AddBuiltIns(Shaders()); }

// --- materials -------------------------------------------------------------------

Material::Material(std::string shaderName) : _shader(std::move(shaderName)) {}

// CopyPropertiesFrom leaves the name alone, so it is set here: "Stone" gives "Stone (Instance)".
// The copy has its own slots but shares the texture objects.
std::shared_ptr<Material> Material::Copy(const Material& source) {
  auto m = std::make_shared<Material>(source._shader);
  m->CopyPropertiesFrom(source);
  m->name = source.name + " (Instance)";
  return m;
}

// Replaces and doesn't merge: properties that only this material had are gone afterwards. The
// version counts on from its own value instead of taking the source's. A new kind of property must
// be added here too, or copies lose it.
void Material::CopyPropertiesFrom(const Material& s) {
  _shader = s._shader;
  _textures = s._textures;
  _floats = s._floats;
  _ints = s._ints;
  _colors = s._colors;
  _vectors = s._vectors;
  _keywords = s._keywords;
  _renderQueue = s._renderQueue;
  ++_version;
}

// A texture slot counts even while its texture is null, for example after only its scale was set.
bool Material::HasProperty(std::string_view n) const {
  return FindSlot(n) || FindIn(_floats, n) || FindIn(_ints, n) || FindIn(_colors, n) || FindIn(_vectors, n);
}

TextureSlot* Material::FindSlot(std::string_view name) {
  for (auto& t : _textures)
    if (t.name == name) return &t;
  return nullptr;
}
const TextureSlot* Material::FindSlot(std::string_view name) const {
  for (auto& t : _textures)
    if (t.name == name) return &t;
  return nullptr;
}
// Finds or creates a slot, with scale 1 and offset 0 for a new one. The reference holds only until
// another slot is added, since push_back may move them all.
TextureSlot& Material::Slot(std::string_view name) {
  if (TextureSlot* t = FindSlot(name)) return *t;
  _textures.push_back(TextureSlot{std::string(name), nullptr, {1, 1}, {0, 0}});
  return _textures.back();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
  const TextureSlot* t = FindSlot(n);
  return t ? t->texture : nullptr;
}
void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> texture) {
  TextureSlot& s = Slot(n);
  // Setting the same texture again leaves the version alone. The slot exists from here on, even if
  // the texture is null.
  if (s.texture == texture) return;
  s.texture = std::move(texture);
  ++_version;
}
// Reading never creates a slot; a missing one answers with the scale that Slot would give it.
Vector2 Material::GetTextureScale(std::string_view n) const {
  const TextureSlot* t = FindSlot(n);
  return t ? t->scale : Vector2(1, 1);
}
Vector2 Material::GetTextureOffset(std::string_view n) const {
  const TextureSlot* t = FindSlot(n);
  return t ? t->offset : Vector2(0, 0);
}
void Material::SetTextureScale(std::string_view n, Vector2 v) {
  Slot(n).scale = v;
  ++_version;
}
void Material::SetTextureOffset(std::string_view n, Vector2 v) {
  Slot(n).offset = v;
  ++_version;
}
float Material::GetFloat(std::string_view n) const {
  const float* v = FindIn(_floats, n);
  return v ? *v : 0.0f;
}
// Unlike SetTexture, this counts the version up even when the value is the same.
void Material::SetFloat(std::string_view n, float value) {
  SetIn(_floats, n, value);
  ++_version;
}
int Material::GetInt(std::string_view n) const {
  const int* v = FindIn(_ints, n);
  return v ? *v : 0;
}
void Material::SetInt(std::string_view n, int value) {
  SetIn(_ints, n, value);
  ++_version;
}
Color Material::GetColor(std::string_view n) const {
  const Color* v = FindIn(_colors, n);
  if (v) return *v;
  // An unset "_Color" reads as white, any other unset colour as clear.
  return n == "_Color" ? Color::White() : Color::Clear();
}
void Material::SetColor(std::string_view n, const Color& value) {
  SetIn(_colors, n, value);
  ++_version;
}
Vector4 Material::GetVector(std::string_view n) const {
  const Vector4* v = FindIn(_vectors, n);
  return v ? *v : Vector4(0);
}
void Material::SetVector(std::string_view n, const Vector4& value) {
  SetIn(_vectors, n, value);
  ++_version;
}

void Material::EnableKeyword(std::string_view k) {
  // Keeps the list free of duplicates, and the version moves only on a real change.
  if (!IsKeywordEnabled(k)) {
    _keywords.emplace_back(k);
    ++_version;
  }
}
void Material::DisableKeyword(std::string_view k) {
  const auto before = _keywords.size();
  std::erase_if(_keywords, [&](const std::string& s) { return s == k; });
  if (_keywords.size() != before) ++_version;
}
bool Material::IsKeywordEnabled(std::string_view k) const {
  return std::find(_keywords.begin(), _keywords.end(), k) != _keywords.end();
}

int Material::renderQueue() const {
  // A negative _renderQueue means that the material sets none and the shader's applies; an unknown
  // shader gives 2000.
  if (_renderQueue >= 0) return _renderQueue;
  const ShaderInfo* info = shaderInfo();
  return info ? info->renderQueue : 2000;
}

// --- file format -------------------------------------------------------------------

namespace {
// Needs room for maxN floats in out. Elements the array doesn't give keep the caller's preset, and
// n is set only on success. On failure out may be partly written.
bool ToFloats(const json& v, float* out, size_t minN, size_t maxN, size_t& n) {
  if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    // Checked as a double before narrowing: 1e39 fits a double but not a float. The negated
    // comparison also turns NaN away.
    if (!v[i].is_number() || !(std::fabs(v[i].get<double>()) <= FLT_MAX)) return false;
    out[i] = static_cast<float>(v[i].get<double>());
  }
  n = v.size();
  return true;
}
}  // namespace

// Returns null only when the text doesn't parse or isn't a record. Any other fault is logged or
// passed over and loading goes on, so one bad setting doesn't cost the whole material.
std::shared_ptr<Material> Material::FromText(const std::string& text, const std::string& file) {
  json j;
  if (!ParseJsonText(text, file, j)) return nullptr;
  if (!j.is_object()) {
    Log::Error(fmt::format("{}: a material should be a record", file));
    return nullptr;
  }
  // Nested keys come in joined by a slash: "floats/gloss" is reported as "/floats/gloss: should be
  // a number".
  auto bad = [&](std::string_view key, std::string_view want) {
    Log::Error(fmt::format("{}: /{}: should be {}", file, key, want));
  };
  std::string shader = "Toon";
  // Read ahead of the loop because the constructor needs it. A value that isn't a string is
  // reported and leaves "Toon".
  if (auto it = j.find("shader"); it != j.end()) {
    if (it->is_string())
      shader = it->get<std::string>();
    else
      bad("shader", "a shader name");
  }
  auto m = std::make_shared<Material>(shader);
  // An unknown shader is only reported; the material keeps the name. An empty name passes without
  // a message.
  if (!shader.empty() && !Shader::Find(m->shader()))
    Log::Error(fmt::format("{}: unknown shader '{}'", file, m->shader()));
  auto readColor = [&](const json& v, std::string_view key, Color& out) {
    // Alpha is preset to 1, so [0.2, 0.4, 0.6] becomes an opaque colour.
    float f[4] = {0, 0, 0, 1};
    size_t n = 0;
    if (!ToFloats(v, f, 3, 4, n)) {
      bad(key, "a colour [r, g, b(, a)]");
      return false;
    }
    out = Color(f[0], f[1], f[2], f[3]);
    return true;
  };
  auto readVec2 = [&](const json& v, std::string_view key, Vector2& out) {
    float f[2] = {0, 0};
    size_t n = 0;
    if (!ToFloats(v, f, 2, 2, n)) {
      bad(key, "a pair [x, y]");
      return false;
    }
    out = Vector2(f[0], f[1]);
    return true;
  };
  auto loadTexture = [&](const json& v, std::string_view key) -> std::shared_ptr<Texture> {
    if (!v.is_string()) {
      bad(key, "a texture resource path");
      return nullptr;
    }
    const std::string path = v.get<std::string>();
    // An empty path means no texture and is no error.
    return path.empty() ? nullptr : Resources::Load<Texture>(path);
  };
  // "type", "name" and "shader" have no branch in the loop below; being listed here keeps them
  // from being reported as unknown.
  static const char* known[] = {
      "type",        "name",   "shader", "color",  "mainTexture", "mainTextureScale", "mainTextureOffset",
      "renderQueue", "floats", "ints",   "colors", "vectors",     "textures",         "keywords"};
  // The library's default object type iterates in sorted key order, not file order. Where two
  // settings reach the same property, the later key in that order wins.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = *it;
    if (key == "color") {
      Color c;
      if (readColor(v, key, c)) m->SetColor(c);
    } else if (key == "mainTexture") {
      m->SetMainTexture(loadTexture(v, key));
    } else if (key == "mainTextureScale") {
      Vector2 s;
      if (readVec2(v, key, s)) m->SetMainTextureScale(s);
    } else if (key == "mainTextureOffset") {
      Vector2 o;
      if (readVec2(v, key, o)) m->SetMainTextureOffset(o);
    } else if (key == "renderQueue") {
      // Unsigned values count as integers too, and one past the int64 range would wrap:
      // 18446744073709551615 reads as -1 and would pass the first two bounds. The unsigned check
      // catches it.
      if (v.is_number_integer() && v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX &&
          !(v.is_number_unsigned() && v.get<uint64_t>() > INT_MAX))
        m->SetRenderQueue(static_cast<int>(v.get<int64_t>()));
      else
        bad(key, "a whole number");
    } else if (key == "floats" || key == "ints" || key == "colors" || key == "vectors" || key == "textures") {
      if (!v.is_object()) {
        bad(key, "a record of properties");
        continue;
      }
      for (auto p = v.begin(); p != v.end(); ++p) {
        const std::string place = key + "/" + p.key();
        if (key == "floats") {
          if (p->is_number() && std::fabs(p->get<double>()) <= FLT_MAX)
            m->SetFloat(p.key(), static_cast<float>(p->get<double>()));
          else
            bad(place, "a number");
        } else if (key == "ints") {
          if (p->is_number_integer() && p->get<int64_t>() >= INT_MIN && p->get<int64_t>() <= INT_MAX &&
              !(p->is_number_unsigned() && p->get<uint64_t>() > INT_MAX))
            m->SetInt(p.key(), static_cast<int>(p->get<int64_t>()));
          else
            bad(place, "a whole number");
        } else if (key == "colors") {
          Color c;
          if (readColor(*p, place, c)) m->SetColor(p.key(), c);
        } else if (key == "vectors") {
          // Missing components stay 0, so [1, 2] is stored as (1, 2, 0, 0).
          float f[4] = {0, 0, 0, 0};
          size_t n = 0;
          if (ToFloats(*p, f, 2, 4, n))
            m->SetVector(p.key(), Vector4(f[0], f[1], f[2], f[3]));
          else
            bad(place, "a vector of 2 to 4 numbers");
        } else {
          m->SetTexture(p.key(), loadTexture(*p, place));
        }
      }
    } else if (key == "keywords") {
      if (!v.is_array()) {
        bad(key, "a list of names");
        continue;
      }
      // Entries that aren't strings are passed over, and a repeated name is added once.
      for (auto& k : v)
        if (k.is_string()) m->EnableKeyword(k.get<std::string>());
    } else if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) ==
               std::end(known)) {
      Log::Error(fmt::format("{}: Material has no setting '{}'", file, key));
    }
  }
  // contains has to come first, since operator[] on a non-const object would insert the missing
  // key.
  if (j.contains("name") && j["name"].is_string()) m->name = j["name"].get<std::string>();
  return m;
}

}  // namespace engine
