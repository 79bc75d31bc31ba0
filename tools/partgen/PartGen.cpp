// Writes the body-part content below an assets folder:
//   Resources/Prefabs/Parts/<Name>.json      the part template (skeleton, behaviours)
//   Resources/Meshes/Parts/<Name>.json       rigidly skinned mesh with "Shrink" and "Squash" shapes
//   Resources/Textures/Parts/<Name>.png      the painted main texture
//   Resources/Materials/Parts/<Name>.json    the part's material
//   Resources/Animations/<Name>/*.json       clips for every locomotion state and the controller
//   Resources/Joints/<Name>.json             the joint info of the part's syncer
//   Resources/Faders/PartGrow.json, Resources/Prefabs/Effects/*.json, Resources/VelDissolver.json

#include "PartGen.h"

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

std::shared_ptr<Mesh> UnitShape(Shape s) {
  switch (s) {
    case Shape::Box:
      return Mesh::Cube();
    case Shape::Ellipsoid:
      return Mesh::Sphere(14, 10);
    case Shape::Cylinder: {
      auto m = Mesh::Cylinder(12);
      for (auto& v : m->vertices) v.y *= 0.5f;  // unit height
      m->RecalculateNormals();
      return m;
    }
    case Shape::Cone: {
      auto m = Mesh::Cylinder(12);
      for (auto& v : m->vertices) {
        v.y *= 0.5f;
        if (v.y > 0) v.x = v.z = 0;
      }
      m->RecalculateNormals();
      return m;
    }
    case Shape::Dome: {
      auto m = Mesh::Sphere(14, 10);
      for (auto& v : m->vertices) v.y = std::max(v.y, 0.0f);
      m->RecalculateNormals();
      return m;
    }
  }
  return Mesh::Cube();
}

std::unique_ptr<Mesh> BuildMesh(const PartDef& p) {
  auto owned = std::make_unique<Mesh>();
  Mesh& mesh = *owned;
  mesh.submeshes.emplace_back();
  const auto bind = BindMatrices(p);
  for (auto& b : bind) mesh.bindposes.push_back(glm::inverse(b));
  engine::BlendShape shrink{"Shrink", {}, {}}, squash{"Squash", {}, {}};
  for (const PieceDef& piece : p.pieces) {
    auto unit = UnitShape(piece.shape);
    const Matrix4x4 place = bind[static_cast<size_t>(piece.bone)] * glm::translate(Matrix4x4(1.0f), piece.center) *
                            glm::mat4_cast(engine::QuaternionFromEuler(piece.euler)) *
                            glm::scale(Matrix4x4(1.0f), piece.size);
    const Matrix4x4 normalPlace = glm::transpose(glm::inverse(place));
    const Vector3 origin = Vector3(bind[static_cast<size_t>(piece.bone)][3]);
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (size_t i = 0; i < unit->vertices.size(); ++i) {
      const Vector3 v = Vector3(place * engine::Vector4(unit->vertices[i], 1));
      mesh.vertices.push_back(v);
      mesh.normals.push_back(glm::normalize(Vector3(normalPlace * engine::Vector4(unit->normals[i], 0))));
      mesh.uv.push_back(unit->uv[i]);
      mesh.colors.push_back(piece.color);
      engine::BoneWeight w;
      w.boneIndex = {piece.bone, 0, 0, 0};
      w.weight = {1, 0, 0, 0};
      mesh.boneWeights.push_back(w);
      // Shrink pulls every vertex nearly onto its bone; Squash flattens it toward the bone's height.
      shrink.deltaVertices.push_back((origin - v) * 0.97f);
      squash.deltaVertices.push_back(Vector3(0, (origin.y - v.y) * 0.7f, 0));
    }
    for (uint32_t idx : unit->submeshes[0]) mesh.submeshes[0].push_back(base + idx);
  }
  mesh.blendShapes = {shrink, squash};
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
    auto mesh = BuildMesh(p);
    std::string why;
    if (!mesh->Validate(&why)) {
      std::cerr << p.name << ": " << why << "\n";
      return 1;
    }
    WriteText(res / "Meshes/Parts" / (p.name + ".json"), mesh->ToText());
    engine::Texture tex(64, 64, {255, 255, 255, 255});
    if (p.paint) p.paint(tex);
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
