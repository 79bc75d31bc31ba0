#include "engine/Mesh.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/JsonText.h"
#include "engine/Log.h"

namespace engine {

using json = nlohmann::json;

// A linear search: the first of several shapes with the same name wins, and -1 means there is
// none.
int Mesh::GetBlendShapeIndex(std::string_view n) const {
  for (size_t i = 0; i < blendShapes.size(); ++i)
    if (blendShapes[i].name == n) return static_cast<int>(i);
  return -1;
}

// Sums the face normals at each vertex and then normalizes the sum. The cross product is left at
// its own length, twice the triangle's area, so large triangles pull the result more than small
// ones. Vertices are smoothed only across triangles that share an index; a hard edge needs its
// vertices doubled.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3(0));
  for (auto& sub : submeshes)
    for (size_t i = 0; i + 2 < sub.size(); i += 3) {
      const uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
      // MeshFromJson calls this before Validate, so indices out of range can still turn up here
      // and must not be followed.
      if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
      const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  // A vertex that no triangle uses, or whose face normals cancel out, gets straight up instead of
  // a division by zero.
  for (auto& n : normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vector3(0, 1, 0);
  // Makes the cached bounds count as stale, although the positions themselves have not moved.
  ++_version;
}

void Mesh::RecalculateBounds() {
  // Recorded before the early return, so that an empty mesh, whose bounds collapse to the origin,
  // also counts as up to date.
  _boundsVersion = _version;
  if (vertices.empty()) {
    _boundsMin = _boundsMax = Vector3(0);
    return;
  }
  _boundsMin = _boundsMax = vertices[0];
  for (auto& v : vertices) {
    _boundsMin = glm::min(_boundsMin, v);
    _boundsMax = glm::max(_boundsMax, v);
  }
}

void Mesh::CurrentBounds(Vector3& min, Vector3& max) const {
  // The bounds are only a cache, hence the cast in a const method. Staleness is judged by _version
  // alone: after moving vertices without raising it, call RecalculateBounds.
  if (_boundsVersion != _version) const_cast<Mesh*>(this)->RecalculateBounds();
  min = _boundsMin;
  max = _boundsMax;
}

bool Mesh::Validate(std::string* why) const {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  const size_t n = vertices.size();
  if (!normals.empty() && normals.size() != n) return fail("normals and vertices differ in count");
  if (!uv.empty() && uv.size() != n) return fail("uv and vertices differ in count");
  if (!colors.empty() && colors.size() != n) return fail("colors and vertices differ in count");
  if (!boneWeights.empty() && boneWeights.size() != n) return fail("bone weights and vertices differ in count");
  for (auto& s : submeshes) {
    if (s.size() % 3 != 0) return fail("a submesh is not a list of triangles");
    for (uint32_t i : s)
      if (i >= n) return fail(fmt::format("index {} is out of range", i));
  }
  for (auto& w : boneWeights)
    for (int i = 0; i < 4; ++i)
      if (w.weight[static_cast<size_t>(i)] > 0 &&
          (w.boneIndex[static_cast<size_t>(i)] < 0 ||
           static_cast<size_t>(w.boneIndex[static_cast<size_t>(i)]) >= bindposes.size()))
        return fail(fmt::format("bone index {} has no bind pose", w.boneIndex[static_cast<size_t>(i)]));
  for (auto& b : blendShapes) {
    if (b.deltaVertices.size() != n) return fail(fmt::format("blend shape '{}' has the wrong vertex count", b.name));
    if (!b.deltaNormals.empty() && b.deltaNormals.size() != n)
      return fail(fmt::format("blend shape '{}' has the wrong normal count", b.name));
  }
  return true;
}

// --- file format -------------------------------------------------------------------

namespace {
// Reads a flat list of numbers, N per item, into vectors: with N = 3, six numbers make two items.
// A missing key is no error and leaves `out` as it was, which is what makes the fields optional;
// Validate later compares the counts.
template <int N, class V>
bool ReadVecs(const json& j, const char* key, std::vector<V>& out, std::string& err) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() % N != 0) {
    err = fmt::format("/{}: should be a flat list of numbers, {} per item", key, N);
    return false;
  }
  out.resize(it->size() / N);
  for (size_t i = 0; i < out.size(); ++i)
    for (int k = 0; k < N; ++k) {
      const json& v = (*it)[i * N + static_cast<size_t>(k)];
      // The test runs on the double, before narrowing: 1e39 is a valid JSON number but does not
      // fit a float. The negated comparison would turn away NaN as well.
      if (!v.is_number() || !(std::fabs(v.get<double>()) <= 3.4e38)) {
        err = fmt::format("/{}: item {} is not a number within the range of a float", key,
                          i * N + static_cast<size_t>(k));
        return false;
      }
      // Color has no index operator, so its components are reached by counting on from r; this
      // relies on the fields being declared in the order r, g, b, a.
      if constexpr (std::is_same_v<V, Color>)
        (&out[i].r)[k] = v.get<float>();
      else
        out[i][k] = v.get<float>();
    }
  return true;
}
// Five decimals are far below what a mesh can show, and keep generated files small.
double Short(float v) { return std::round(static_cast<double>(v) * 1e5) / 1e5; }
// The counterpart of ReadVecs: `n` has to match the N used for the same key there, or the file
// will not read back.
template <class V>
json Flat(const std::vector<V>& list, int n) {
  json a = json::array();
  for (auto& v : list)
    for (int k = 0; k < n; ++k) {
      if constexpr (std::is_same_v<V, Color>)
        a.push_back(Short((&v.r)[k]));
      else
        a.push_back(Short(v[k]));
    }
  return a;
}
}  // namespace

namespace {
// One mesh record; `err` tells the first problem (empty: not a record at all).
// A far stand-in is a record of its own inside it, one level deep.
std::shared_ptr<Mesh> MeshFromJson(const json& j, bool mayHaveFar, std::string& err) {
  auto m = std::make_shared<Mesh>();
  // From here on `ok` guards each step, so the first problem ends the reading and its message is
  // the one that stays in err. A value that is not an object fails without a message, and the
  // caller supplies one.
  bool ok = j.is_object() && ReadVecs<3>(j, "vertices", m->vertices, err) &&
            ReadVecs<3>(j, "normals", m->normals, err) && ReadVecs<2>(j, "uv", m->uv, err) &&
            ReadVecs<4>(j, "colors", m->colors, err);
  if (ok && j.contains("submeshes")) {
    try {
      m->submeshes = j["submeshes"].get<std::vector<std::vector<uint32_t>>>();
    } catch (const std::exception&) {
      ok = false;
      err = "/submeshes: should be lists of vertex indices";
    }
  }
  if (ok && j.contains("boneWeights")) {
    try {
      auto idx = j.value("boneIndices", std::vector<int>{});
      auto w = j["boneWeights"].get<std::vector<float>>();
      // Missing boneIndices read as an empty list and fail here on the count. The exception is
      // caught just below, so wrong counts and wrong types end in the same message.
      if (idx.size() != w.size() || w.size() % 4 != 0) throw std::runtime_error("counts");
      m->boneWeights.resize(w.size() / 4);
      for (size_t i = 0; i < w.size(); ++i) {
        // Four entries belong to each vertex: entry 5 is slot 1 of vertex 1.
        m->boneWeights[i / 4].boneIndex[i % 4] = idx[i];
        m->boneWeights[i / 4].weight[i % 4] = w[i];
      }
    } catch (const std::exception&) {
      ok = false;
      err = "/boneWeights: should be 4 weights per vertex, with as many boneIndices";
    }
  }
  if (ok && j.contains("bindposes")) {
    try {
      auto f = j["bindposes"].get<std::vector<float>>();
      if (f.size() % 16 != 0) throw std::runtime_error("count");
      m->bindposes.resize(f.size() / 16);
      // make_mat4 takes the 16 numbers column by column, the order in which ToText writes them.
      for (size_t i = 0; i < m->bindposes.size(); ++i) m->bindposes[i] = glm::make_mat4(&f[i * 16]);
    } catch (const std::exception&) {
      ok = false;
      err = "/bindposes: should be 16 numbers per bone";
    }
  }
  if (ok && j.contains("blendShapes")) {
    if (!j["blendShapes"].is_array()) {
      ok = false;
      err = "/blendShapes: should be a list";
    } else {
      for (auto& bj : j["blendShapes"]) {
        BlendShape b;
        // A missing name is accepted; the shape is still loaded but cannot be found by a name of
        // its own.
        if (bj.is_object() && bj.contains("name") && bj["name"].is_string()) b.name = bj["name"].get<std::string>();
        if (!bj.is_object() || !ReadVecs<3>(bj, "deltaVertices", b.deltaVertices, err) ||
            !ReadVecs<3>(bj, "deltaNormals", b.deltaNormals, err)) {
          ok = false;
          break;
        }
        m->blendShapes.push_back(std::move(b));
      }
    }
  }
  if (ok && j.contains("closed")) {
    if (j["closed"].is_boolean()) {
      m->closed = j["closed"].get<bool>();
    } else {
      ok = false;
      err = "/closed: should be true or false";
    }
  }
  // Must come after the submeshes are read, since the normals are summed from their triangles.
  if (ok && m->normals.empty() && !m->vertices.empty()) m->RecalculateNormals();
  if (ok && !m->Validate(&err)) ok = false;
  if (ok && j.contains("far")) {
    std::shared_ptr<Mesh> far = mayHaveFar ? MeshFromJson(j["far"], false, err) : nullptr;
    if (!far) {
      ok = false;
      // The inner message gets the outer key in front, so "/uv: ..." turns into "/far/uv: ...".
      err = !mayHaveFar ? "/far: a far stand-in has none of its own"
                        : "/far" + (err.empty() ? std::string(": should be a record") : err);
    } else if (far->submeshes.size() != m->submeshes.size()) {
      ok = false;
      err = "/far: should have as many submeshes as the mesh";
    } else {
      m->SetFarMesh(std::move(far));
    }
  }
  if (!ok) return nullptr;
  // The arrays were filled without touching _version, so the bounds are computed outright instead
  // of being left to the staleness check.
  m->RecalculateBounds();
  return m;
}
}  // namespace

namespace {
// Mesh files straight into a mesh, without the library's tree between (for a
// mesh file of thousands of numbers, building and dropping that tree costs
// more than reading). Reads the records MeshFromJson reads and fills the mesh
// as it does, to the bit; a file with anything it does not know (another key,
// a key twice, a value of another kind, a count that does not fit) is
// refused, and FromText reads that file through MeshFromJson, which also
// words what is wrong.
class PlainMeshReader : public PlainJsonScanner {
 public:
  using PlainJsonScanner::PlainJsonScanner;

  std::shared_ptr<Mesh> Read() {
    auto m = std::make_shared<Mesh>();
    if (!Record(*m, true)) return nullptr;
    SkipSpace();
    return AtEnd() ? m : nullptr;
  }

 private:
  std::vector<float> _floats;  // one list at a time

  template <class F>
  bool List(F item) {
    SkipSpace();
    if (!Take('[')) return false;
    SkipSpace();
    if (Take(']')) return true;
    for (;;) {
      SkipSpace();
      if (!item()) return false;
      SkipSpace();
      if (Take(',')) continue;
      return Take(']');
    }
  }
  // Numbers as get<float>() reads them; `inFloatRange` as ReadVecs checks them.
  bool Floats(std::vector<float>& out, bool inFloatRange) {
    out.clear();
    return List([&] {
      PlainNumber n;
      if (!Number(n) || (inFloatRange && !(std::fabs(n.AsDouble()) <= 3.4e38))) return false;
      out.push_back(n.AsFloat());
      return true;
    });
  }
  // Whole numbers that fit `Int` as they are, the only ones get<Int>() keeps unchanged.
  template <class Int>
  bool Ints(std::vector<Int>& out) {
    out.clear();
    return List([&] {
      PlainNumber n;
      if (!Number(n)) return false;
      if (n.kind == PlainNumber::Kind::Unsigned && n.u <= static_cast<uint64_t>(std::numeric_limits<Int>::max()))
        out.push_back(static_cast<Int>(n.u));
      else if (n.kind == PlainNumber::Kind::Signed && std::numeric_limits<Int>::is_signed &&
               n.i >= static_cast<int64_t>(std::numeric_limits<Int>::min()))
        out.push_back(static_cast<Int>(n.i));
      else
        return false;
      return true;
    });
  }
  template <int N, class V>
  bool Vecs(std::vector<V>& out) {
    if (!Floats(_floats, true) || _floats.size() % N != 0) return false;
    out.resize(_floats.size() / N);
    for (size_t i = 0; i < out.size(); ++i)
      for (int k = 0; k < N; ++k) {
        if constexpr (std::is_same_v<V, Color>)
          (&out[i].r)[k] = _floats[i * N + static_cast<size_t>(k)];
        else
          out[i][k] = _floats[i * N + static_cast<size_t>(k)];
      }
    return true;
  }
  // A record's keys, each once, each one of `known` (its place sets a bit of `seen`).
  template <size_t K, class F>
  bool Keys(const std::array<std::string_view, K>& known, F value) {
    SkipSpace();
    if (!Take('{')) return false;
    SkipSpace();
    if (Take('}')) return true;
    uint32_t seen = 0;
    std::string key;
    for (;;) {
      SkipSpace();
      if (Peek() != '"' || !String(key)) return false;
      size_t which = K;
      for (size_t i = 0; i < K; ++i)
        if (known[i] == key) which = i;
      if (which == K || (seen & (1u << which))) return false;
      seen |= 1u << which;
      SkipSpace();
      if (!Take(':') || !value(which)) return false;
      SkipSpace();
      if (Take(',')) continue;
      return Take('}');
    }
  }

  bool Record(Mesh& m, bool mayHaveFar) {
    static constexpr std::array<std::string_view, 12> kKeys = {"type",      "vertices",    "normals",     "uv",
                                                               "colors",    "submeshes",   "boneIndices", "boneWeights",
                                                               "bindposes", "blendShapes", "closed",      "far"};
    std::vector<int> boneIndices;
    std::vector<float> weights;
    bool hasWeights = false;
    std::shared_ptr<Mesh> far;
    std::string text;
    const bool read = Keys(kKeys, [&](size_t key) {
      SkipSpace();
      switch (key) {
        case 0:
          return Peek() == '"' && String(text);
        case 1:
          return Vecs<3>(m.vertices);
        case 2:
          return Vecs<3>(m.normals);
        case 3:
          return Vecs<2>(m.uv);
        case 4:
          return Vecs<4>(m.colors);
        case 5:
          return List([&] {
            m.submeshes.emplace_back();
            return Ints(m.submeshes.back());
          });
        case 6:
          return Ints(boneIndices);
        case 7:
          hasWeights = true;
          return Floats(weights, false);
        case 8: {
          if (!Floats(_floats, false) || _floats.size() % 16 != 0) return false;
          m.bindposes.resize(_floats.size() / 16);
          for (size_t i = 0; i < m.bindposes.size(); ++i) m.bindposes[i] = glm::make_mat4(&_floats[i * 16]);
          return true;
        }
        case 9:
          return List([&] {
            BlendShape b;
            static constexpr std::array<std::string_view, 3> kShapeKeys = {"name", "deltaVertices", "deltaNormals"};
            if (!Keys(kShapeKeys, [&](size_t shapeKey) {
                  SkipSpace();
                  if (shapeKey == 0) return Peek() == '"' && String(b.name);
                  return shapeKey == 1 ? Vecs<3>(b.deltaVertices) : Vecs<3>(b.deltaNormals);
                }))
              return false;
            m.blendShapes.push_back(std::move(b));
            return true;
          });
        case 10:
          m.closed = Peek() == 't';
          return m.closed ? Literal("true", 4) : Literal("false", 5);
        case 11:
          if (!mayHaveFar) return false;
          far = std::make_shared<Mesh>();
          return Record(*far, false);
        default:
          return false;
      }
    });
    if (!read) return false;
    // What MeshFromJson does once the keys are read.
    if (hasWeights) {
      if (boneIndices.size() != weights.size() || weights.size() % 4 != 0) return false;
      m.boneWeights.resize(weights.size() / 4);
      for (size_t i = 0; i < weights.size(); ++i) {
        m.boneWeights[i / 4].boneIndex[i % 4] = boneIndices[i];
        m.boneWeights[i / 4].weight[i % 4] = weights[i];
      }
    }
    if (m.normals.empty() && !m.vertices.empty()) m.RecalculateNormals();
    if (!m.Validate(nullptr)) return false;
    if (far) {
      if (far->submeshes.size() != m.submeshes.size()) return false;
      m.SetFarMesh(std::move(far));
    }
    m.RecalculateBounds();
    return true;
  }
};
}  // namespace

std::shared_ptr<Mesh> Mesh::FromText(const std::string& text, const std::string& file) {
  if (std::shared_ptr<Mesh> m = PlainMeshReader(text).Read()) return m;
  json j;
  if (!ParseJsonText(text, file, j)) return nullptr;
  std::string err;
  std::shared_ptr<Mesh> m = MeshFromJson(j, true, err);
  if (!m) Log::Error(fmt::format("{}: not a usable mesh: {}", file, err.empty() ? "should be a record" : err));
  return m;
}

// Writes the keys MeshFromJson reads. Vertices and submeshes are always written and the other
// arrays only when filled, so a mesh saved without normals gets computed ones on loading.
std::string Mesh::ToText() const {
  json j;
  j["type"] = "Mesh";
  j["vertices"] = Flat(vertices, 3);
  if (!normals.empty()) j["normals"] = Flat(normals, 3);
  if (!uv.empty()) j["uv"] = Flat(uv, 2);
  if (!colors.empty()) j["colors"] = Flat(colors, 4);
  j["submeshes"] = submeshes;
  if (!boneWeights.empty()) {
    // Two parallel flat lists, four entries per vertex, which the reader pairs up by position.
    // Unlike the coordinates, the weights are not rounded.
    json idx = json::array(), w = json::array();
    for (auto& b : boneWeights)
      for (size_t k = 0; k < 4; ++k) {
        idx.push_back(b.boneIndex[k]);
        w.push_back(b.weight[k]);
      }
    j["boneIndices"] = idx;
    j["boneWeights"] = w;
  }
  if (!bindposes.empty()) {
    json f = json::array();
    for (auto& m : bindposes)
      for (int k = 0; k < 16; ++k) f.push_back(Short(glm::value_ptr(m)[k]));
    j["bindposes"] = f;
  }
  if (!blendShapes.empty()) {
    json a = json::array();
    for (auto& b : blendShapes) {
      json bj;
      bj["name"] = b.name;
      bj["deltaVertices"] = Flat(b.deltaVertices, 3);
      if (!b.deltaNormals.empty()) bj["deltaNormals"] = Flat(b.deltaNormals, 3);
      a.push_back(bj);
    }
    j["blendShapes"] = a;
  }
  if (closed) j["closed"] = true;
  if (const std::shared_ptr<Mesh>* far = farMesh()) j["far"] = json::parse((*far)->ToText());
  return j.dump();
}

// --- built-in shapes -------------------------------------------------------------------

namespace {
// Adds a rectangle centred on c, with u and v as half edges, so its sides are twice their length.
// The caller must have created submeshes[0]. The four vertices are new ones, so the flat normal n
// is not shared with any neighbour.
void AddQuad(Mesh& m, Vector3 c, Vector3 u, Vector3 v, Vector3 n) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uv.insert(m.uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // Wound so that the front face is seen from the side `n` points to (counter-clockwise).
  if (glm::dot(glm::cross(u, v), n) > 0)
    m.submeshes[0].insert(m.submeshes[0].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  else
    m.submeshes[0].insert(m.submeshes[0].end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A surface of revolution around y: profile points (radius, y) from bottom to top.
std::shared_ptr<Mesh> Lathe(const std::vector<Vector2>& profile, int segments) {
  auto m = std::make_shared<Mesh>();
  m->submeshes.emplace_back();
  const int rows = static_cast<int>(profile.size());
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s <= segments; ++s) {
      const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * Math::PI;
      m->vertices.emplace_back(std::cos(a) * profile[static_cast<size_t>(r)].x, profile[static_cast<size_t>(r)].y,
                               std::sin(a) * profile[static_cast<size_t>(r)].x);
      // The division by rows - 1 means a profile needs at least two points.
      m->uv.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                         static_cast<float>(r) / static_cast<float>(rows - 1));
    }
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  // Triangles of no area (at a pole, or between the doubled rows of a hard
  // edge) show nothing, yet drawing sets each one up: they are left out.
  auto add = [&m](uint32_t i, uint32_t j, uint32_t k) {
    const auto& v = m->vertices;
    if (glm::length(glm::cross(v[j] - v[i], v[k] - v[i])) > 1e-6f)
      m->submeshes[0].insert(m->submeshes[0].end(), {i, j, k});
  };
  for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(rows); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // a and b are neighbours in one row, c and d the ones above them. With 10 segments the
      // stride is 11, so row 1, column 2 gives a = 13, b = 14, c = 24, d = 25. The order a, c, b
      // faces outwards as long as the profile runs from bottom to top.
      const uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
      add(a, c, b);
      add(b, c, d);
    }
  // Only the triangles kept above count, so the two rows of a doubled profile point are not
  // smoothed into each other.
  m->RecalculateNormals();
  // Every profile runs from the axis back to the axis, so the surface is closed.
  m->closed = true;
  m->RecalculateBounds();
  return m;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Cube() {
  // 24 vertices, four per face, laid out so that per-vertex texture tables
  // can address faces by index: front (+z) 0-3; top (+y) 4, 5, 8, 9; back
  // (-z) 6, 7, 10, 11; bottom (-y) 12-15; left (-x) 16-19; right (+x) 20-23.
  // The uvs span each face from 0 to 1 (u along x, or z on the sides).
  auto m = std::make_shared<Mesh>();
  // Half the edge length: the cube has sides of 1 and is centred on the origin.
  const float h = 0.5f;
  m->vertices = {{-h, -h, h},  {h, -h, h},  {-h, h, h},   {h, h, h},     // front
                 {h, h, -h},   {-h, h, -h}, {-h, -h, -h}, {h, -h, -h},   // top (4, 5), back (6, 7)
                 {h, h, h},    {-h, h, h},  {-h, h, -h},  {h, h, -h},    // top (8, 9), back (10, 11)
                 {h, -h, h},   {h, -h, -h}, {-h, -h, -h}, {-h, -h, h},   // bottom
                 {-h, -h, -h}, {-h, h, -h}, {-h, h, h},   {-h, -h, h},   // left
                 {h, -h, h},   {h, h, h},   {h, h, -h},   {h, -h, -h}};  // right
  const Vector3 front{0, 0, 1}, top{0, 1, 0}, back{0, 0, -1}, bottom{0, -1, 0}, left{-1, 0, 0}, right{1, 0, 0};
  m->normals = {front,  front,  front,  front,  top,  top,  back, back, top,   top,   back,  back,
                bottom, bottom, bottom, bottom, left, left, left, left, right, right, right, right};
  m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 1}, {0, 1},
           {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Each face as two triangles over its corners in order around the face,
  // wound counter-clockwise seen from outside.
  const uint32_t faces[6][4] = {{0, 1, 3, 2},     {5, 4, 8, 9},     {7, 6, 10, 11},
                                {14, 13, 12, 15}, {16, 19, 18, 17}, {20, 23, 22, 21}};
  m->submeshes.emplace_back();
  for (const auto& f : faces) {
    // The winding is tested rather than assumed, so a row of `faces` may go round its face either
    // way. The front, 0, 1, 3, 2, already agrees with its normal; the top, 5, 4, 8, 9, comes out
    // pointing down and is turned over.
    const Vector3 n = m->normals[f[0]];
    const Vector3 a = m->vertices[f[0]], b = m->vertices[f[1]], c = m->vertices[f[2]];
    if (glm::dot(glm::cross(b - a, c - a), n) > 0)
      m->submeshes[0].insert(m->submeshes[0].end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    else
      m->submeshes[0].insert(m->submeshes[0].end(), {f[0], f[2], f[1], f[0], f[3], f[2]});
  }
  m->closed = true;
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
  auto m = std::make_shared<Mesh>();
  m->submeshes.emplace_back();
  // A 1 by 1 square facing -z. The cross product of u and v points to +z, so AddQuad takes its
  // reversed order. Being an open surface, it is not marked closed.
  AddQuad(*m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane() {
  auto m = std::make_shared<Mesh>();
  m->submeshes.emplace_back();
  const int n = 10;
  // 11 by 11 vertices one unit apart, from -5 to 5 on x and z, make 100 cells and 200 triangles.
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      m->vertices.emplace_back(static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f);
      m->normals.emplace_back(0, 1, 0);
      m->uv.emplace_back(static_cast<float>(x) / n, static_cast<float>(z) / n);
    }
  for (uint32_t z = 0; z < n; ++z)
    for (uint32_t x = 0; x < n; ++x) {
      // The order a, c, b runs towards +z and then +x, which makes the upper side the front.
      const uint32_t a = z * (n + 1) + x, b = a + 1, c = a + (n + 1), d = c + 1;
      m->submeshes[0].insert(m->submeshes[0].end(), {a, c, b, b, c, d});
    }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
  std::vector<Vector2> profile;
  for (int r = 0; r <= rings; ++r) {
    // The angle climbs from -90 to 90 degrees in `rings` steps, giving rings + 1 rows with a pole
    // at either end and a radius of 0.5.
    const float a = -Math::PI / 2 + Math::PI * static_cast<float>(r) / static_cast<float>(rings);
    profile.emplace_back(std::cos(a) * 0.5f, std::sin(a) * 0.5f);
  }
  return Lathe(profile, segments);
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
  // The rim points at y = -1 and y = 1 are listed twice, so caps and side have separate vertices
  // and the edges stay sharp. The cylinder is 2 high with a radius of 0.5.
  return Lathe({{0, -1}, {0.5f, -1}, {0.5f, -1}, {0.5f, 1}, {0.5f, 1}, {0, 1}}, segments);
}

// Two half spheres of radius 0.5 moved apart by 0.5 each way, 2 high in all. The lower one ends at
// (0.5, -0.5) and the upper starts at (0.5, 0.5), so the straight side is the band Lathe puts
// between those rows.
std::shared_ptr<Mesh> Mesh::Capsule(int segments, int rings) {
  std::vector<Vector2> profile;
  for (int r = 0; r <= rings; ++r) {
    const float a = -Math::PI / 2 + Math::PI / 2 * static_cast<float>(r) / static_cast<float>(rings);
    profile.emplace_back(std::cos(a) * 0.5f, std::sin(a) * 0.5f - 0.5f);
  }
  for (int r = 0; r <= rings; ++r) {
    const float a = Math::PI / 2 * static_cast<float>(r) / static_cast<float>(rings);
    profile.emplace_back(std::cos(a) * 0.5f, std::sin(a) * 0.5f + 0.5f);
  }
  return Lathe(profile, segments);
}

std::shared_ptr<Mesh> Mesh::Dome(int segments, int rings) {
  const std::shared_ptr<Mesh> sphere = Sphere(segments, rings);
  auto m = std::make_shared<Mesh>();
  m->submeshes.emplace_back();
  // The sphere's rows from the equator up, with the normals they have on the
  // whole sphere, so the dome shades as the sphere's upper half does.
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  // Index of the first vertex in the middle row: for 12 segments and 8 rings, 4 * 13 = 52. That
  // row lies on the equator only when `rings` is even, and the flat base at y = 0 relies on it.
  const uint32_t first = static_cast<uint32_t>(rings / 2) * stride;
  for (uint32_t i = first; i < sphere->vertices.size(); ++i) {
    m->vertices.push_back(sphere->vertices[i]);
    m->normals.push_back(sphere->normals[i]);
    m->uv.push_back(sphere->uv[i]);
  }
  for (size_t i = 0; i + 2 < sphere->submeshes[0].size(); i += 3) {
    const uint32_t a = sphere->submeshes[0][i], b = sphere->submeshes[0][i + 1], c = sphere->submeshes[0][i + 2];
    // Triangles that reach below the middle row are dropped whole; the rest are renumbered, so
    // that vertex 52 in the example becomes 0.
    if (a >= first && b >= first && c >= first)
      m->submeshes[0].insert(m->submeshes[0].end(), {a - first, b - first, c - first});
  }
  // The base: a fan around its centre, facing down.
  const uint32_t centre = static_cast<uint32_t>(m->vertices.size());
  m->vertices.emplace_back(0, 0, 0);
  m->normals.emplace_back(0, -1, 0);
  m->uv.emplace_back(0.5f, 0.5f);
  for (uint32_t s = 0; s <= static_cast<uint32_t>(segments); ++s) {
    // The rim is added a second time because the base needs normals facing down, while the dome's
    // own rim vertices keep the sphere's.
    m->vertices.push_back(sphere->vertices[first + s]);
    m->normals.emplace_back(0, -1, 0);
    m->uv.emplace_back(0.5f, 0.5f);
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
    m->submeshes[0].insert(m->submeshes[0].end(), {centre, centre + 1 + s, centre + 2 + s});
  m->closed = true;
  m->RecalculateBounds();
  return m;
}

// Builds a new mesh on each call and returns null for an unknown path, which the mesh loader takes
// as the sign to look for a file.
std::shared_ptr<Mesh> Mesh::BuiltIn(std::string_view path) {
  if (path == "Meshes/Cube") return Cube();
  if (path == "Meshes/Quad") return Quad();
  if (path == "Meshes/Plane") return Plane();
  if (path == "Meshes/Sphere") {
    // Islands, hills and clouds are spheres, most of them far off and small.
    auto sphere = Sphere();
    sphere->SetFarMesh(Sphere(10, 7));
    return sphere;
  }
  if (path == "Meshes/Dome") {
    // Its bounds are lower than the sphere's, so it turns to the stand-in
    // nearer: a stand-in of 12 segments strays from round no more there than
    // the sphere's does where it turns.
    auto dome = Dome();
    dome->SetFarMesh(Dome(12, 8));
    return dome;
  }
  if (path == "Meshes/Cylinder") return Cylinder();
  if (path == "Meshes/Capsule") return Capsule();
  return nullptr;
}

}  // namespace engine
