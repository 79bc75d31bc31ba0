// Writes the body-part content below an assets folder:
//   Resources/Prefabs/Parts/<Name>.json      the part template (skeleton, behaviours)
//   Resources/Meshes/Parts/<Name>.json       rigidly skinned closed mesh with "Shrink" and "Squash" shapes
//                                            and a coarser far stand-in
//   Resources/Textures/Parts/<Name>.png      the painted main texture
//   Resources/Materials/Parts/<Name>.json    the part's material
//   Resources/Animations/<Name>/*.json       clips for every locomotion state and the controller
//   Resources/Joints/<Name>.json             the joint info of the part's syncer
//   Resources/Faders/PartGrow.json, Resources/Prefabs/Effects/*.json, Resources/VelDissolver.json

#include "PartGen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/AnimationClip.h"
#include "engine/Mesh.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using engine::Matrix4x4;
using engine::Mesh;

namespace partgen {
namespace {

const char* kClipNames[] = {"Idle", "Run", "Swim", "Climb", "Fly", "Boxing"};

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!text.empty() && text.back() != '\n') out << '\n';
}

Matrix4x4 Local(const BoneDef& b) {
  return glm::translate(Matrix4x4(1.0f), b.position) * glm::mat4_cast(engine::QuaternionFromEuler(b.euler));
}

std::vector<Matrix4x4> BindMatrices(const PartDef& p) {
  std::vector<Matrix4x4> m(p.bones.size());
  for (size_t i = 0; i < p.bones.size(); ++i) {
    const BoneDef& b = p.bones[i];
    m[i] = (b.parent >= 0 ? m[static_cast<size_t>(b.parent)] : Matrix4x4(1.0f)) * Local(b);
  }
  return m;
}

std::string PathOf(const PartDef& p, int bone) {
  std::string path;
  for (int i = bone; i >= 0; i = p.bones[static_cast<size_t>(i)].parent)
    path = p.bones[static_cast<size_t>(i)].name + (path.empty() ? "" : "/" + path);
  return path;
}

// One texture tile covers this many metres of surface on the round shapes,
// so a pattern (spots, scales, feathers) keeps one size over every piece.
constexpr float kTileMetres = 0.5f;

// A piece before placing: positions in unit space, uvs still in metres of
// the placed piece, and for every vertex the point it shares with the
// vertices that stand on the same spot of the surface (the seam column, a
// pole), so that its normal is averaged over all faces around that point.
struct UnitPiece {
  std::vector<Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<uint32_t> point;
  std::vector<uint32_t> indices;
  std::vector<Vector3> flatNormals;  // for the box only
};

float SignedPow(float v, float e) { return std::copysign(std::pow(std::abs(v), e), v); }

// A surface of revolution: profile rows (radius, height) from the bottom up,
// `squareness` below 1 bends the round cross-section toward a square. A row
// repeated in the profile makes a hard edge; a row of radius 0 is a pole.
UnitPiece Lathe(const std::vector<engine::Vector2>& profile, int segments, float squareness, Vector3 size) {
  UnitPiece u;
  const int rows = static_cast<int>(profile.size());
  // Around: a whole number of tiles, so the seam meets itself.
  const float around = engine::Math::PI * std::max(size.x, size.z);
  const float uTiles = std::max(1.0f, std::round(around / kTileMetres));
  float along = 0;
  uint32_t nextPoint = 0;
  for (int r = 0; r < rows; ++r) {
    const engine::Vector2 p = profile[static_cast<size_t>(r)];
    if (r > 0) {
      const engine::Vector2 q = profile[static_cast<size_t>(r - 1)];
      along += std::hypot((p.x - q.x) * std::max(size.x, size.z), (p.y - q.y) * size.y);
    }
    const uint32_t rowPoint = nextPoint;
    const bool pole = p.x <= 1e-6f;
    for (int s = 0; s <= segments; ++s) {
      const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * engine::Math::PI;
      const float cx = s == segments ? 1.0f : std::cos(a), sz = s == segments ? 0.0f : std::sin(a);
      u.vertices.emplace_back(SignedPow(cx, squareness) * p.x, p.y, SignedPow(sz, squareness) * p.x);
      u.uv.emplace_back(static_cast<float>(s) / static_cast<float>(segments) * uTiles, along / kTileMetres);
      u.point.push_back(pole ? rowPoint : rowPoint + static_cast<uint32_t>(s % segments));
    }
    nextPoint += pole ? 1 : static_cast<uint32_t>(segments);
  }
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(rows); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
      u.indices.insert(u.indices.end(), {a, c, b, b, c, d});
    }
  return u;
}

// Segments around a piece by its cross-section, rows along it by its
// length: small pieces (eyes, claws, feathers) need few, the big round ones
// more, so a whole body stays within its vertex budget.
// The far stand-in of a part has fewer segments and rings: where a whole
// part is a few dozen pixels across, its largest piece then strays from the
// round one by about half a pixel. A rounded box keeps its segments, which
// its tight corners need.
int SegmentsFor(Vector3 size, bool far) {
  // The mean width: a flat piece (a feather, an ear) needs fewer than a round one as wide.
  const float cross = (size.x + size.z) / 2;
  if (far) return cross < 0.11f ? 6 : cross < 0.3f ? 10 : 12;
  return cross < 0.11f ? 8 : cross < 0.3f ? 12 : 16;
}
int RingsFor(Vector3 size, bool far) {
  const float m = std::max({size.x, size.y, size.z});
  if (far) return m < 0.09f ? 3 : m < 0.22f ? 4 : 5;
  return m < 0.09f ? 4 : m < 0.22f ? 6 : 7;
}

UnitPiece Unit(const PieceDef& piece, bool far) {
  using engine::Vector2;
  const int seg = SegmentsFor(piece.size, far && piece.shape != Shape::RoundBox);
  const int rings = RingsFor(piece.size, far);  // per half turn of a round profile
  std::vector<Vector2> prof;
  auto arc = [&](float r0, float y0, float ry, float from, float to, int steps, float rx) {
    for (int i = 0; i <= steps; ++i) {
      const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
      prof.emplace_back(r0 + rx * std::cos(t), y0 + ry * std::sin(t));
    }
  };
  const float h = engine::Math::PI / 2;
  switch (piece.shape) {
    case Shape::Box: {
      auto cube = Mesh::Cube();
      UnitPiece u;
      u.vertices = cube->vertices;
      u.uv = cube->uv;
      u.indices = cube->submeshes[0];
      u.flatNormals = cube->normals;
      for (uint32_t i = 0; i < u.vertices.size(); ++i) u.point.push_back(i);
      return u;
    }
    case Shape::Ellipsoid:
      arc(0, 0, 0.5f, -h, h, rings, 0.5f);
      prof.front().x = prof.back().x = 0;
      return Lathe(prof, seg, 1.0f, piece.size);
    case Shape::RoundBox:
      for (int i = 0; i <= rings; ++i) {
        const float t = -h + 2 * h * static_cast<float>(i) / static_cast<float>(rings);
        prof.emplace_back(i == 0 || i == rings ? 0.0f : 0.5f * SignedPow(std::cos(t), 0.45f),
                          0.5f * SignedPow(std::sin(t), 0.45f));
      }
      return Lathe(prof, seg, 0.45f, piece.size);
    case Shape::Capsule: {
      // Rounded ends a fifth of the length each; the side runs straight between them.
      const float cap = 0.2f, r0 = 0.5f, r1 = 0.5f * piece.taper;
      const int capRings = std::max(2, (rings - 1) / 2);
      arc(0, -0.5f + cap, cap, -h, 0, capRings, r0);
      arc(0, 0.5f - cap, cap, 0, h, capRings, r1);
      prof.front().x = prof.back().x = 0;
      return Lathe(prof, seg, 1.0f, piece.size);
    }
    case Shape::Cylinder:
      prof = {{0, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}};
      return Lathe(prof, seg, 1.0f, piece.size);
    case Shape::Cone:
      // A flat base and a side that rounds off just below the tip.
      prof = {{0, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}, {0.32f, -0.1f}, {0.14f, 0.3f}, {0.05f, 0.46f}, {0, 0.5f}};
      return Lathe(prof, seg, 1.0f, piece.size);
    case Shape::Dome:
      prof = {{0, 0}, {0.5f, 0}, {0.5f, 0}};
      arc(0, 0, 0.5f, 0, h, rings / 2 + 1, 0.5f);
      prof.erase(prof.begin() + 3);  // the arc starts on the rim row already there
      prof.back().x = 0;
      return Lathe(prof, seg, 1.0f, piece.size);
  }
  return {};
}

// The part's mesh, or with `far` its coarser stand-in (without blend shapes:
// a part with a shape at work is deformed on the CPU, from the full mesh).
// Every piece is a closed surface wound outward, so the mesh is marked closed.
std::unique_ptr<Mesh> BuildMesh(const PartDef& p, bool far) {
  auto owned = std::make_unique<Mesh>();
  Mesh& mesh = *owned;
  mesh.submeshes.emplace_back();
  mesh.closed = true;
  const auto bind = BindMatrices(p);
  for (auto& b : bind) mesh.bindposes.push_back(glm::inverse(b));
  engine::BlendShape shrink{"Shrink", {}, {}}, squash{"Squash", {}, {}};
  for (const PieceDef& piece : p.pieces) {
    const UnitPiece unit = Unit(piece, far);
    const Matrix4x4 place = bind[static_cast<size_t>(piece.bone)] * glm::translate(Matrix4x4(1.0f), piece.center) *
                            glm::mat4_cast(engine::QuaternionFromEuler(piece.euler)) *
                            glm::scale(Matrix4x4(1.0f), piece.size);
    const Vector3 origin = Vector3(bind[static_cast<size_t>(piece.bone)][3]);
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    std::vector<Vector3> placed;
    for (const Vector3& v : unit.vertices) placed.push_back(Vector3(place * engine::Vector4(v, 1)));
    // Normals of the placed surface (so a stretched piece shades as its own
    // shape): face normals weighted by area, summed per shared point.
    std::vector<Vector3> sum(unit.vertices.size(), Vector3(0));
    for (size_t i = 0; i + 2 < unit.indices.size(); i += 3) {
      const uint32_t a = unit.indices[i], b = unit.indices[i + 1], c = unit.indices[i + 2];
      const Vector3 n = glm::cross(placed[b] - placed[a], placed[c] - placed[a]);
      for (uint32_t k : {a, b, c}) sum[unit.point[k]] += n;
    }
    const Matrix4x4 normalPlace = glm::transpose(glm::inverse(place));
    for (size_t i = 0; i < unit.vertices.size(); ++i) {
      const Vector3 v = placed[i];
      Vector3 n = unit.flatNormals.empty() ? sum[unit.point[i]]
                                           : Vector3(normalPlace * engine::Vector4(unit.flatNormals[i], 0));
      n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vector3(0, 1, 0);
      mesh.vertices.push_back(v);
      mesh.normals.push_back(n);
      mesh.uv.push_back(piece.plain ? engine::Vector2(kPlainTexels * 0.5f / 64.0f) : unit.uv[i]);
      mesh.colors.push_back(piece.color);
      engine::BoneWeight w;
      w.boneIndex = {piece.bone, 0, 0, 0};
      w.weight = {1, 0, 0, 0};
      mesh.boneWeights.push_back(w);
      // Shrink pulls every vertex nearly onto its bone; Squash flattens it toward the bone's height.
      shrink.deltaVertices.push_back((origin - v) * 0.97f);
      squash.deltaVertices.push_back(Vector3(0, (origin.y - v.y) * 0.7f, 0));
    }
    // The rows at a pole and the doubled rows of a hard edge give triangles
    // of no area: they show nothing, yet the drawing sets each one up.
    for (size_t i = 0; i + 2 < unit.indices.size(); i += 3) {
      const uint32_t a = unit.indices[i], b = unit.indices[i + 1], c = unit.indices[i + 2];
      if (glm::length(glm::cross(unit.vertices[b] - unit.vertices[a], unit.vertices[c] - unit.vertices[a])) < 1e-7f)
        continue;
      mesh.submeshes[0].insert(mesh.submeshes[0].end(), {base + a, base + b, base + c});
    }
  }
  if (!far) mesh.blendShapes = {shrink, squash};
  return owned;
}

std::unique_ptr<engine::AnimationClip> BuildClip(const PartDef& p, const ClipDef& c) {
  auto owned = std::make_unique<engine::AnimationClip>();
  engine::AnimationClip& clip = *owned;
  clip.length = c.length;
  clip.loop = true;
  const int keys = 16;
  for (const WaveDef& w : c.waves) {
    int bone = -1;
    for (size_t i = 0; i < p.bones.size(); ++i)
      if (p.bones[i].name == w.bone) bone = static_cast<int>(i);
    if (bone < 0) {
      std::cerr << p.name << ": a clip animates the unknown bone " << w.bone << "\n";
      std::exit(1);
    }
    engine::BoneCurve curve;
    curve.path = PathOf(p, bone);
    curve.property = w.position ? engine::CurveProperty::Position : engine::CurveProperty::Rotation;
    for (int k = 0; k <= keys; ++k) {
      const float t = c.length * static_cast<float>(k) / keys;
      float s = std::sin(2 * engine::Math::PI * static_cast<float>(k) / keys * static_cast<float>(w.cycles) + w.phase);
      if (w.absolute) s = std::abs(s);
      const Vector3 v = w.base + w.amplitude * s;
      curve.times.push_back(t);
      if (w.position)
        curve.values.push_back(v);
      else
        curve.rotations.push_back(engine::QuaternionFromEuler(v));
    }
    clip.curves.push_back(std::move(curve));
  }
  return owned;
}

json Controller(const std::string& part) {
  json states = json::array();
  for (const char* c : kClipNames) states.push_back({{"name", c}, {"clip", "Animations/" + part + "/" + c}});
  auto cond = [](const char* p, bool v) { return json{{"parameter", p}, {"value", v}}; };
  json transitions = json::array();
  const std::pair<const char*, const char*> special[] = {
      {"Swim", "isSwimming"}, {"Climb", "isClimbing"}, {"Fly", "isFlying"}, {"Boxing", "isBoxing"}};
  for (auto& [state, param] : special)
    transitions.push_back({{"from", "Any"}, {"to", state}, {"duration", 0.15}, {"conditions", {cond(param, true)}}});
  transitions.push_back({{"from", "Any"},
                         {"to", "Run"},
                         {"duration", 0.15},
                         {"conditions",
                          {cond("isRunning", true), cond("isSwimming", false), cond("isClimbing", false),
                           cond("isFlying", false), cond("isBoxing", false)}}});
  transitions.push_back(
      {{"from", "Any"}, {"to", "Idle"}, {"duration", 0.2}, {"conditions", {cond("isRunning", false)}}});
  json params = json::array();
  for (const char* p : {"isRunning", "isSwimming", "isClimbing", "isFlying", "isBoxing"})
    params.push_back({{"name", p}, {"default", false}});
  return {{"type", "AnimatorController"},
          {"parameters", params},
          {"states", states},
          {"defaultState", "Idle"},
          {"transitions", transitions}};
}

double R(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; }

json BoneObject(const PartDef& p, int index) {
  const BoneDef& b = p.bones[static_cast<size_t>(index)];
  json o = {{"name", b.name}, {"transform", {{"position", {R(b.position.x), R(b.position.y), R(b.position.z)}}}}};
  if (b.euler != Vector3(0)) o["transform"]["euler"] = {R(b.euler.x), R(b.euler.y), R(b.euler.z)};
  json children = json::array();
  for (size_t i = 0; i < p.bones.size(); ++i)
    if (p.bones[i].parent == index) children.push_back(BoneObject(p, static_cast<int>(i)));
  if (!children.empty()) o["children"] = children;
  return o;
}

json Template(const PartDef& p) {
  json syncer = {{"type", p.syncerType}, {"partType", p.partType}};
  const json extra = json::parse("{" + p.syncerExtra + "}");
  for (auto& [k, v] : extra.items()) syncer[k] = v;
  syncer["anchors"] = {"Joints/" + p.name};
  json bones = json::array();
  for (size_t i = 0; i < p.bones.size(); ++i) bones.push_back("#" + PathOf(p, static_cast<int>(i)));
  json components = json::array({{{"type", "AnmMergePartBase"}},
                                 syncer,
                                 {{"type", "Animator"}, {"controller", "Animations/" + p.name + "/Controller"}},
                                 {{"type", "BodyPartAnm"}},
                                 {{"type", "SkinnedMeshRenderer"},
                                  {"mesh", "Meshes/Parts/" + p.name},
                                  {"material", "Materials/Parts/" + p.name},
                                  {"bones", bones},
                                  {"rootBone", "#" + PathOf(p, 0)}}});
  json children = json::array();
  for (size_t i = 0; i < p.bones.size(); ++i)
    if (p.bones[i].parent < 0) children.push_back(BoneObject(p, static_cast<int>(i)));
  return {{"name", p.name}, {"components", components}, {"children", children}};
}

json JointInfo(const PartDef& p) {
  json chains = json::array();
  if (!p.buoys.empty())
    for (const char* c : kClipNames) chains.push_back({{"nameAnm", c}, {"arrNameOfBuoys", p.buoys}});
  json j = {{"type", "BodyPartArmatureJointInfo"}, {"anchorTgtType", "BODY"}, {"lstInfos", chains}};
  if (!p.remapping.empty()) j["_strRemappingArmatureJointPair"] = p.remapping;
  return j;
}

}  // namespace
}  // namespace partgen

int main(int argc, char** argv) {
  using namespace partgen;
  if (argc != 2) {
    std::cerr << "usage: vavu_partgen <assets folder>\n";
    return 2;
  }
  const fs::path res = fs::path(argv[1]) / "Resources";
  std::string names;
  for (const PartDef& p : AllParts()) {
    names += (names.empty() ? "" : ",") + p.name;
    auto mesh = BuildMesh(p, false);
    std::shared_ptr<Mesh> far = BuildMesh(p, true);
    std::string why;
    if (!mesh->Validate(&why) || !far->Validate(&why)) {
      std::cerr << p.name << ": " << why << "\n";
      return 1;
    }
    mesh->SetFarMesh(far);
    WriteText(res / "Meshes/Parts" / (p.name + ".json"), mesh->ToText());
    engine::Texture tex(64, 64, {255, 255, 255, 255});
    if (p.paint) p.paint(tex);
    for (int y = 0; y < kPlainTexels; ++y)
      for (int x = 0; x < kPlainTexels; ++x) tex.SetPixel32(x, y, {255, 255, 255, 255});
    std::string png;
    tex.EncodePng(png);
    WriteText(res / "Textures/Parts" / (p.name + ".png"), png);
    WriteText(res / "Materials/Parts" / (p.name + ".json"), json{{"type", "Material"},
                                                                 {"shader", "Toon"},
                                                                 {"color", {1, 1, 1, 1}},
                                                                 {"mainTexture", "Textures/Parts/" + p.name}}
                                                                .dump(1));
    for (const char* c : kClipNames) {
      auto it = p.clips.find(c);
      const ClipDef def = it == p.clips.end() ? ClipDef{} : it->second;
      WriteText(res / "Animations" / p.name / (std::string(c) + ".json"), BuildClip(p, def)->ToText());
    }
    WriteText(res / "Animations" / p.name / "Controller.json", Controller(p.name).dump(1));
    WriteText(res / "Joints" / (p.name + ".json"), JointInfo(p).dump(1));
    WriteText(res / "Prefabs/Parts" / (p.name + ".json"), Template(p).dump(1));
  }
  // Grow in and shrink away: the shrink shape eases over 0.35 s, the squash follows.
  WriteText(
      res / "Faders/PartGrow.json",
      json{{"type", "BlendShapesFaderInfo"},
           {"arrFactors",
            {{{"idx", 0}, {"range", {0, 100}}, {"duration", 0.35}, {"delays", {0.05, 0.0}}, {"ease", "OutQuad"}},
             {{"idx", 1}, {"range", {0, 100}}, {"duration", 0.25}, {"delays", {0.0, 0.1}}, {"ease", "InOutQuad"}}}}}
          .dump(1));
  WriteText(
      res / "Prefabs/Effects/PartFaderActor.json",
      json{{"name", "PartFaderActor"},
           {"components",
            {{{"type", "MergeAnmBlendShapesActor"}, {"arrInfos", {"Faders/PartGrow"}}, {"arrNameMatch", {names}}}}}}
          .dump(1));
  WriteText(
      res / "Prefabs/Effects/PartDissolverActor.json",
      json{{"name", "PartDissolverActor"},
           {"components",
            {{{"type", "MergeAnmDissolverActor"}, {"_duration", 0.6}, {"_ease", "InOutSine"}, {"_useToon", true}}}}}
          .dump(1));
  WriteText(res / "VelDissolver.json", json{{"type", "Material"},
                                            {"shader", "VelDissolver"},
                                            {"floats", {{"_EdgeWidth", 0.08}, {"_NoiseScale", 8}}},
                                            {"colors", {{"_EdgeColor", {1.0, 0.55, 0.1, 1.0}}}}}
                                           .dump(1));
  std::cout << "wrote " << AllParts().size() << " parts below " << res << "\n";
  return 0;
}
