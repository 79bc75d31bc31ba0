#pragma once
// Triangle meshes on the CPU: vertices with normals, uvs and colours, one
// index list per submesh, and for skinned meshes bone weights (four per
// vertex), bind poses and blend shapes (vertex offsets at full weight).
//
// Files: Meshes/<Name>.json with flat number lists:
//   {"type":"Mesh","vertices":[x,y,z,...],"normals":[...],"uv":[u,v,...],"colors":[r,g,b,a,...],
//    "submeshes":[[i0,i1,i2,...]],"boneIndices":[4 per vertex],"boneWeights":[4 per vertex],
//    "bindposes":[16 per bone, column-major],"blendShapes":[{"name":"Shrink","deltaVertices":[...],
//    "deltaNormals":[...]}],"closed":true,"far":{...a mesh record...}}
// "closed" marks a closed surface wound outward (see `closed`); "far" holds a
// coarser stand-in for where the mesh covers few pixels (see SetFarMesh), with
// as many submeshes and, for a skinned mesh, weights for the same bind poses.
// The built-in shapes "Meshes/Cube", "Meshes/Quad", "Meshes/Sphere", "Meshes/Dome",
// "Meshes/Cylinder", "Meshes/Capsule" and "Meshes/Plane" need no file.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"

namespace engine {

struct BoneWeight {
  std::array<int, 4> boneIndex{0, 0, 0, 0};
  std::array<float, 4> weight{0, 0, 0, 0};
};

struct BlendShape {
  std::string name;
  std::vector<Vector3> deltaVertices;  // one per vertex
  std::vector<Vector3> deltaNormals;   // one per vertex, or empty
};

// Blend-shape weights run from 0 to this value (full offset).
inline constexpr float kBlendShapeFullWeight = 100.0f;

class Mesh final : public Asset {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<std::vector<uint32_t>> submeshes;
  std::vector<BoneWeight> boneWeights;
  std::vector<Matrix4x4> bindposes;
  std::vector<BlendShape> blendShapes;
  // A closed surface whose inside never shows (the built-in solids, the
  // generated body parts), its faces wound counter-clockwise seen from
  // outside, so a backend may skip the faces turned away from the camera.
  bool closed = false;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  int subMeshCount() const { return static_cast<int>(submeshes.size()); }
  int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
  // -1 when the mesh has no shape of that name.
  int GetBlendShapeIndex(std::string_view name) const;
  void RecalculateNormals();
  void RecalculateBounds();
  Vector3 boundsMin() const { return _boundsMin; }
  Vector3 boundsMax() const { return _boundsMax; }
  // The bounds of the vertices as they are at this version: recalculated on
  // the first ask after MarkChanged, so culling never trusts stale bounds.
  void CurrentBounds(Vector3& min, Vector3& max) const;
  // Whether the lists agree in length and every index is in range.
  bool Validate(std::string* why = nullptr) const;
  // Bumped by the caller (or the loaders) after changing the arrays, so backends re-upload.
  uint64_t version() const { return _version; }
  void MarkChanged() { ++_version; }
  // A coarser stand-in for the mesh where it covers few pixels (the built-in
  // sphere and the generated body parts have one): software GL shades and sets up every vertex on the
  // drawing thread. It needs as many submeshes; it stands in only while this
  // mesh is at the version it was given at, so a mesh changed since draws itself.
  void SetFarMesh(std::shared_ptr<Mesh> far) {
    _farMesh = std::move(far);
    _farVersion = _version;
  }
  const std::shared_ptr<Mesh>* farMesh() const {
    return _farMesh && _farVersion == _version && _farMesh->submeshes.size() == submeshes.size() ? &_farMesh : nullptr;
  }

  // True the first time it is asked, false after: the draw-list extraction
  // hands every mesh it meets to the drawing backend once, seen or not, so the
  // backend has it ready (uploaded) before it first comes into view.
  bool TakeFirstListing() const { return !std::exchange(_listed, true); }

  static std::shared_ptr<Mesh> FromText(const std::string& text, const std::string& fileName);
  std::string ToText() const;  // the file format above (used by the generators)

  // --- built-in shapes (unit size, centred on the origin) ---
  static std::shared_ptr<Mesh> Cube();
  static std::shared_ptr<Mesh> Quad();   // 1 x 1 in the XY plane, facing -z
  static std::shared_ptr<Mesh> Plane();  // 10 x 10 in the XZ plane, facing +y
  static std::shared_ptr<Mesh> Sphere(int segments = 16, int rings = 12);
  static std::shared_ptr<Mesh> Cylinder(int segments = 16);                // height 2, radius 0.5
  static std::shared_ptr<Mesh> Capsule(int segments = 16, int rings = 8);  // height 2, radius 0.5
  // The upper half of Sphere(segments, rings) (rings even), its vertices and
  // normals just as the sphere's, closed by a flat base at y = 0: an island
  // whose lower half lies under the sea.
  static std::shared_ptr<Mesh> Dome(int segments = 16, int rings = 12);
  // The built-in shape for a resource path such as "Meshes/Cube"; null for others.
  static std::shared_ptr<Mesh> BuiltIn(std::string_view resourcePath);

 private:
  mutable Vector3 _boundsMin{0}, _boundsMax{0};
  uint64_t _version = 1;
  mutable uint64_t _boundsVersion = 0;  // the version the bounds were taken at
  std::shared_ptr<Mesh> _farMesh;
  uint64_t _farVersion = 0;
  mutable bool _listed = false;
};

}  // namespace engine
