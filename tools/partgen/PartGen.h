#pragma once
// The description of one generated body part: bones, rigidly skinned pieces,
// a painted texture, clips per locomotion state and the behaviours of its
// template. PartCatalog.cpp describes all fifteen; PartGen.cpp turns the
// descriptions into files.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Texture.h"

namespace partgen {

using engine::Color;
using engine::Vector3;

struct BoneDef {
  std::string name;
  int parent = -1;  // index into the part's bones; -1 is the part's root object
  Vector3 position{0, 0, 0};
  Vector3 euler{0, 0, 0};
};

// Every shape but Box is a surface of revolution around y, with normals
// averaged over the faces that meet at a point (the seam and the poles
// included), so pieces shade smoothly; Cylinder, Cone and Dome keep a hard
// edge where their flat caps meet the side.
//   Capsule   a limb: rounded ends, the top radius `taper` times the bottom one
//   RoundBox  a box with rounded edges and corners (a superellipsoid)
enum class Shape { Box, Ellipsoid, Cylinder, Cone, Dome, Capsule, RoundBox };

struct PieceDef {
  Shape shape = Shape::Box;
  int bone = 0;
  Vector3 center{0, 0, 0};  // in the bone's space at bind
  Vector3 size{1, 1, 1};    // full extents
  Vector3 euler{0, 0, 0};
  Color color = Color::White();  // vertex colour, multiplied with the texture
  float taper = 1.0f;            // Capsule: top radius over bottom radius
  // Painted in the vertex colour alone (eyes, horns, claws): the piece reads
  // the texture's plain white corner instead of the part's pattern.
  bool plain = false;
};

// The texture's plain corner: kPlainTexels x kPlainTexels white texels at (0, 0).
inline constexpr int kPlainTexels = 2;

// One animated channel: Euler degrees (rotation) or a position, sampled as
// base + amplitude * sin(2 pi (t / length) * cycles + phase).
struct WaveDef {
  std::string bone;
  bool position = false;
  Vector3 base{0, 0, 0};
  Vector3 amplitude{0, 0, 0};
  float phase = 0.0f;  // radians
  int cycles = 1;
  bool absolute = false;  // amplitude applied to |sin| (a bob that never goes below base)
};

struct ClipDef {
  float length = 1.0f;
  std::vector<WaveDef> waves;
};

struct PartDef {
  std::string name;
  std::string partType;    // MergePartType text
  std::string syncerType;  // component type of the joint syncer
  std::vector<BoneDef> bones;
  std::vector<PieceDef> pieces;
  std::map<std::string, ClipDef> clips;  // by clip name: Idle, Run, Swim, Climb, Fly, Boxing
  // Bones the syncer pulls per clip (the same for every clip here).
  std::vector<std::string> buoys;
  std::string remapping;  // the joint info's pair string
  // Extra settings of the syncer record (JSON text of members, without braces), e.g. the body's name lists.
  std::string syncerExtra;
  std::function<void(engine::Texture&)> paint;
};

std::vector<PartDef> AllParts();

}  // namespace partgen
