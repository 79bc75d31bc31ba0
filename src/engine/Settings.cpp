/*
 * Turns the JSON of one authored record into typed values. Each read looks up its key, marks it as
 * read and converts the value; a wrong shape is logged with file and place instead of thrown.
 * References to objects are queued in the BuildContext, since their targets may not exist yet.
 * Child and Children wrap nested records in further Settings that share the file and context, but
 * each keeps its own list of read keys.
 */
#include "engine/Settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/BuildContext.h"
#include "engine/Log.h"

namespace engine {

using json = nlohmann::json;

namespace {
// Node is never defined here; it only disguises a json pointer so the header needs no JSON
// library. Pass J only pointers that came from N or point to a json value.
const json& J(const Settings::Node* n) { return *reinterpret_cast<const json*>(n); }
const Settings::Node* N(const json& j) { return reinterpret_cast<const Settings::Node*>(&j); }

// Pairs of hex digits start at positions 1, 3, 5 and, in the nine-character form, 7. "#FF8000"
// gives 255, 128, 0 and the default alpha 255, so about (1, 0.5, 0, 1). `out` is written only on
// success.
bool ParseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  auto hex = [&](size_t i) -> int {
    try {
      return std::stoi(s.substr(i, 2), nullptr, 16);
    } catch (...) {
      return -1;
    }
  };
  int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
  if (r < 0 || g < 0 || b < 0 || a < 0) return false;
  out = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
  return true;
}

// Numbers of authored files are doubles or 64-bit integers; what does not fit
// the setting's type is refused rather than cast (which would wrap, or be
// undefined for a double past the int range).
bool ToInt(const json& e, int& out) {
  // The library also counts unsigned numbers as integers, so this test comes first; a value above
  // the int64 range would otherwise wrap when read as signed.
  if (e.is_number_unsigned()) {
    if (e.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(e.get<uint64_t>());
    return true;
  }
  if (e.is_number_integer()) {
    const int64_t v = e.get<int64_t>();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (e.is_number_float()) {
    const double d = e.get<double>();
    // The range is checked before the cast, and the negated form also refuses NaN. 3.0 passes as
    // 3, while 3.5 fails the trunc test.
    if (!(d >= INT_MIN && d <= INT_MAX) || d != std::trunc(d)) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}
bool ToFloat(const json& e, float& out) {
  if (!e.is_number()) return false;
  const double d = e.get<double>();
  // Written as a negated comparison so that NaN and infinity are refused too.
  if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) return false;
  out = static_cast<float>(d);
  return true;
}

// Accepts minCount to N numbers. Entries past the end of the JSON list keep what the caller put in
// `out`, which is how optional components get their defaults. A failure halfway leaves earlier
// entries overwritten, so callers pass a local array.
template <size_t N>
bool ReadFloats(const json& v, float (&out)[N], size_t minCount) {
  if (!v.is_array() || v.size() < minCount || v.size() > N) return false;
  for (size_t i = 0; i < v.size(); ++i)
    if (!ToFloat(v[i], out[i])) return false;
  return true;
}
// Element readers shared by the single and list forms.
bool AsInt(const json& e, int& out) { return e.is_number_integer() && ToInt(e, out); }
bool AsFloat(const json& e, float& out) { return ToFloat(e, out); }
bool AsText(const json& e, std::string& out) {
  if (!e.is_string()) return false;
  out = e.get<std::string>();
  return true;
}
bool AsVector3(const json& e, Vector3& out) {
  float f[3];
  if (!ReadFloats(e, f, 3)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}
// "#Path" or "#Path:Type".
bool AsRefPath(const json& e, std::string& out) {
  if (!e.is_string() || e.get<std::string>().empty() || e.get<std::string>()[0] != '#') return false;
  out = e.get<std::string>();
  return true;
}
// A resource path; null reads as none.
bool AsAssetPath(const json& e, std::string& out) {
  if (e.is_null()) {
    out.clear();
    return true;
  }
  return AsText(e, out);
}

// A list whose every element `convert` accepts; the target changes only when all do.
template <class T, class Convert>
bool ReadListOf(const json& v, std::vector<T>& out, Convert convert) {
  if (!v.is_array()) return false;
  // Collected apart from `out`, so a bad element late in the list cannot leave the target half
  // replaced.
  std::vector<T> items;
  items.reserve(v.size());
  for (auto& e : v) {
    T x{};
    if (!convert(e, x)) return false;
    items.push_back(std::move(x));
  }
  out = std::move(items);
  return true;
}
}  // namespace

// The node is borrowed, not copied: the JSON document must outlive this object and the children
// made from it. The context may be null, in which case references are refused by Defer.
Settings::Settings(const Node* node, std::string file, std::string place, BuildContext* context)
    : _node(node), _file(std::move(file)), _place(std::move(place)), _context(context) {}
Settings::~Settings() = default;
Settings::Settings(Settings&&) noexcept = default;

// A key whose value is null counts as present, so most typed reads report it, while ReadRefPath
// and ReadAssetPath take it as none. A node that is not an object has no keys.
bool Settings::Has(std::string_view key) const {
  const json& j = J(_node);
  return j.is_object() && j.contains(key);
}

// Keeps each key once, however often it is read.
void Settings::MarkRead(std::string_view key) {
  if (std::find(_read.begin(), _read.end(), key) == _read.end()) _read.emplace_back(key);
}

void Settings::Error(std::string_view message) const {
  Log::Error(fmt::format("{}: {}: {}", _file, _place.empty() ? "/" : _place, message));
}

// Covers the keys of this record only; a nested record tracks its own in the Settings returned for
// it. A key read with a wrong value is not listed, because it was marked before the conversion.
std::vector<std::string> Settings::UnreadKeys() const {
  std::vector<std::string> out;
  const json& j = J(_node);
  if (!j.is_object()) return out;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(_read.begin(), _read.end(), it.key()) == _read.end()) out.push_back(it.key());
  return out;
}

// Every typed read: look the key up, mark it read, convert or report.
#define VAVU_SETTING_FETCH(key) \
  if (!Has(key)) return;        \
  MarkRead(key);                \
  const json& v = J(_node)[std::string(key)];

// The fetch macro returns from the whole function when the key is absent, leaving the default in
// `value`. That check must come before the lookup, since operator[] on a const json requires the
// key to exist. Whole numbers are accepted too: 0 is false, anything else true.
void Settings::Read(std::string_view key, bool& value) {
  VAVU_SETTING_FETCH(key)
  if (v.is_boolean())
    value = v.get<bool>();
  else if (v.is_number_integer())
    value = v.get<int64_t>() != 0;
  else
    Error(fmt::format("setting '{}' should be true or false", key));
}

// A float without a fraction is accepted, so 3.0 reads as 3; 3.5 and 3000000000 are reported.
void Settings::Read(std::string_view key, int& value) {
  VAVU_SETTING_FETCH(key)
  if (!ToInt(v, value))
    Error(fmt::format("setting '{}' should be a whole number between {} and {}", key, INT_MIN, INT_MAX));
}

void Settings::Read(std::string_view key, float& value) {
  VAVU_SETTING_FETCH(key)
  if (!ToFloat(v, value)) Error(fmt::format("setting '{}' should be a number within the range of a float", key));
}

void Settings::Read(std::string_view key, double& value) {
  VAVU_SETTING_FETCH(key)
  if (v.is_number())
    value = v.get<double>();
  else
    Error(fmt::format("setting '{}' should be a number", key));
}

void Settings::Read(std::string_view key, std::string& value) {
  VAVU_SETTING_FETCH(key)
  if (v.is_string())
    value = v.get<std::string>();
  else
    Error(fmt::format("setting '{}' should be a text", key));
}

// The array size is the upper limit and 2 the lower, so exactly two numbers are accepted. The
// local array keeps `value` untouched if the second one is bad.
void Settings::Read(std::string_view key, Vector2& value) {
  VAVU_SETTING_FETCH(key)
  float f[2];
  if (ReadFloats(v, f, 2))
    value = {f[0], f[1]};
  else
    Error(fmt::format("setting '{}' should be [x, y]", key));
}

void Settings::Read(std::string_view key, Vector3& value) {
  VAVU_SETTING_FETCH(key)
  float f[3];
  if (ReadFloats(v, f, 3))
    value = {f[0], f[1], f[2]};
  else
    Error(fmt::format("setting '{}' should be [x, y, z]", key));
}

void Settings::Read(std::string_view key, Vector4& value) {
  VAVU_SETTING_FETCH(key)
  float f[4];
  if (ReadFloats(v, f, 4))
    value = {f[0], f[1], f[2], f[3]};
  else
    Error(fmt::format("setting '{}' should be [x, y, z, w]", key));
}

// The number of entries selects the form: three are Euler degrees, four a quaternion.
void Settings::Read(std::string_view key, Quaternion& value) {
  VAVU_SETTING_FETCH(key)
  float f[4] = {0, 0, 0, 1};
  if (ReadFloats(v, f, 3)) {
    if (v.size() == 3)
      value = QuaternionFromEuler({f[0], f[1], f[2]});
    else
      value = glm::normalize(Quaternion(f[3], f[0], f[1], f[2]));
  } else {
    Error(fmt::format("setting '{}' should be Euler degrees [x, y, z] or a quaternion [x, y, z, w]", key));
  }
}

// Text is parsed as hex digits, a list as float components taken as they are, without clamping to
// 0 to 1. With three numbers the alpha stays at the preset 1, so [1, 0, 0] is opaque red.
void Settings::Read(std::string_view key, Color& value) {
  VAVU_SETTING_FETCH(key)
  float f[4] = {0, 0, 0, 1};
  if (v.is_string()) {
    if (!ParseHexColor(v.get<std::string>(), value))
      Error(fmt::format("setting '{}' should be a colour \"#RRGGBB\" or \"#RRGGBBAA\"", key));
  } else if (ReadFloats(v, f, 3)) {
    value = Color(f[0], f[1], f[2], f[3]);
  } else {
    Error(fmt::format("setting '{}' should be a colour [r, g, b, a]", key));
  }
}

// Stricter than the single int: AsInt wants a JSON integer, so 2.0 is refused in a list. One bad
// element leaves the whole list as it was.
void Settings::Read(std::string_view key, std::vector<int>& value) {
  VAVU_SETTING_FETCH(key)
  if (!ReadListOf(v, value, AsInt)) Error(fmt::format("setting '{}' should be a list of whole numbers", key));
}

void Settings::Read(std::string_view key, std::vector<float>& value) {
  VAVU_SETTING_FETCH(key)
  if (!ReadListOf(v, value, AsFloat)) Error(fmt::format("setting '{}' should be a list of numbers", key));
}

void Settings::Read(std::string_view key, std::vector<std::string>& value) {
  VAVU_SETTING_FETCH(key)
  if (!ReadListOf(v, value, AsText)) Error(fmt::format("setting '{}' should be a list of texts", key));
}

// Each element must itself be a list of exactly three numbers.
void Settings::Read(std::string_view key, std::vector<Vector3>& value) {
  VAVU_SETTING_FETCH(key)
  if (!ReadListOf(v, value, AsVector3)) Error(fmt::format("setting '{}' should be a list of [x, y, z]", key));
}

// A number is taken as it stands, without comparing it to `names`. Text is matched exactly, case
// included, and gives its position: with names {"Low", "High"}, "High" becomes 1. Without names,
// text is refused.
static bool EnumFromJson(const json& e, int& out, const std::vector<std::string_view>& names) {
  if (e.is_number_integer()) return ToInt(e, out);
  if (e.is_string() && !names.empty()) {
    const std::string s = e.get<std::string>();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == s) {
        out = static_cast<int>(i);
        return true;
      }
  }
  return false;
}

// The result tells the template in the header whether to cast the number back to the enum. False
// covers both an absent key and a reported error, and `value` is unchanged in both.
bool Settings::ReadEnum(std::string_view key, int& value, const std::vector<std::string_view>& names) {
  if (!Has(key)) return false;
  MarkRead(key);
  const json& v = J(_node)[std::string(key)];
  if (EnumFromJson(v, value, names)) return true;
  Error(fmt::format("setting '{}' has no such value: {}", key, v.dump()));
  return false;
}

bool Settings::ReadEnumList(std::string_view key, std::vector<int>& value, const std::vector<std::string_view>& names) {
  if (!Has(key)) return false;
  MarkRead(key);
  const json& v = J(_node)[std::string(key)];
  if (!v.is_array()) {
    Error(fmt::format("setting '{}' should be a list", key));
    return false;
  }
  // Filled in place, so a bad element leaves the items before it in `value`. The header's template
  // passes a temporary list and copies it only on success, which keeps the field intact.
  value.clear();
  for (auto& e : v) {
    int x = 0;
    if (!EnumFromJson(e, x, names)) {
      Error(fmt::format("setting '{}' has no such value: {}", key, e.dump()));
      return false;
    }
    value.push_back(x);
  }
  return true;
}

// True with an empty path means the author wrote null: the caller then clears its reference and
// Defer ignores the empty path. False means the reference should stay as it is.
bool Settings::ReadRefPath(std::string_view key, std::string& path) {
  if (!Has(key)) return false;
  MarkRead(key);
  const json& v = J(_node)[std::string(key)];
  if (v.is_null()) {
    path.clear();
    return true;
  }
  if (AsRefPath(v, path)) return true;
  Error(fmt::format("setting '{}' should be a reference \"#Path\" or \"#Path:Type\"", key));
  return false;
}

// Null is not accepted as an element here, unlike in a list of resource paths; every entry must be
// text starting with '#'.
bool Settings::ReadRefPaths(std::string_view key, std::vector<std::string>& paths) {
  if (!Has(key)) return false;
  MarkRead(key);
  if (ReadListOf(J(_node)[std::string(key)], paths, AsRefPath)) return true;
  Error(fmt::format("setting '{}' should be a list of references \"#Path\"", key));
  return false;
}

bool Settings::ReadAssetPath(std::string_view key, std::string& path) {
  if (!Has(key)) return false;
  MarkRead(key);
  if (AsAssetPath(J(_node)[std::string(key)], path)) return true;
  Error(fmt::format("setting '{}' should be a resource path", key));
  return false;
}

// A null element becomes an empty path, which the header's template turns into a null asset, so
// the other entries keep their positions.
bool Settings::ReadAssetPaths(std::string_view key, std::vector<std::string>& paths) {
  if (!Has(key)) return false;
  MarkRead(key);
  if (ReadListOf(J(_node)[std::string(key)], paths, AsAssetPath)) return true;
  Error(fmt::format("setting '{}' should be a list of resource paths", key));
  return false;
}

// Queues `assign` to be run with the object once the path is resolved. The callbacks made in the
// header capture the target field by reference, so the component or record holding it must not
// move or be destroyed before then, and a list of references must not shrink.
void Settings::Defer(const std::string& path, std::function<void(Object*)> assign) {
  if (path.empty()) return;
  if (!_context) {
    Error(fmt::format("reference '{}' can only be used inside a template or scene", path));
    return;
  }
  _context->fixups.push_back({path, _place, std::move(assign)});
}

Settings Settings::Child(std::string_view key) {
  // Static because the returned Settings keeps only a pointer to its node. Reading from this empty
  // record finds no keys, so every field keeps its default and callers need no special case.
  static const json empty = json::object();
  if (!Has(key)) return Settings(N(empty), _file, _place, _context);
  MarkRead(key);
  const json& v = J(_node)[std::string(key)];
  if (!v.is_object()) {
    Error(fmt::format("setting '{}' should be a record", key));
    return Settings(N(empty), _file, _place, _context);
  }
  // The place grows with each level: from an empty place, "light" gives "/light", and "color"
  // inside it "/light/color".
  return Settings(N(v), _file, fmt::format("{}/{}", _place, key), _context);
}

std::vector<Settings> Settings::Children(std::string_view key) {
  std::vector<Settings> out;
  if (!Has(key)) return out;
  MarkRead(key);
  const json& v = J(_node)[std::string(key)];
  if (!v.is_array()) {
    Error(fmt::format("setting '{}' should be a list of records", key));
    return out;
  }
  // Items that are not records are reported and skipped, so the result can be shorter than the
  // list. The place uses the index in the file: if item 0 of "waves" is skipped, the first result
  // is still labelled "/waves/1".
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_object()) {
      Error(fmt::format("setting '{}' item {} should be a record", key, i));
      continue;
    }
    out.emplace_back(N(v[i]), _file, fmt::format("{}/{}/{}", _place, key, i), _context);
  }
  return out;
}

}  // namespace engine
