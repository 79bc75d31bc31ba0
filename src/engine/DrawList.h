#pragma once
// One frame to draw, as plain data: the camera and light, the mesh draws in
// the order they are drawn, the particle quads and the 2D layer. The engine
// extracts it from the scene each frame (ExtractDrawList); a drawing backend
// only consumes it, so it needs no scene walk and no singletons, and what is
// drawn can be inspected without a GL context.
//
// Pointers and shared meshes in the list are valid until the scene next
// changes, i.e. for the frame it was extracted for.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

class GlyphAtlas;
class Material;
class Mesh;
class Texture;
struct ShaderInfo;

// The vertex layout of every 3D draw: position, normal, uv, colour.
struct SceneVertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
};
static_assert(sizeof(SceneVertex) == 12 * sizeof(float));

// Interleaves a mesh's vertices; `positions` and `normals` replace the mesh's
// own when given (a skin). Missing normals point up, missing colours are white.
void InterleaveVertices(const Mesh& mesh, const std::vector<Vector3>* positions, const std::vector<Vector3>* normals,
                        std::vector<SceneVertex>& out);

struct DrawCamera {
  Color background{0.1f, 0.1f, 0.12f, 1};
  Matrix4x4 viewProj{1.0f};
  Vector3 position{0};
  Vector3 right{1, 0, 0};
  Vector3 up{0, 1, 0};
};

struct DrawLight {
  Vector3 direction{0, -1, 0};  // the way the light travels
  Vector3 color{1, 1, 1};       // colour times intensity
  Vector3 ambient{0.45f, 0.45f, 0.5f};
};

// One submesh of one renderer with one material.
struct MeshDraw {
  std::shared_ptr<Mesh> mesh;
  int submesh = 0;
  const Material* material = nullptr;
  const ShaderInfo* shader = nullptr;  // null: an unknown shader, drawn as the lit default
  Matrix4x4 model{1.0f};
  int skin = -1;  // index into DrawList::skins, or -1 for the mesh's own vertices
  int queue = 2000;
  bool transparent = false;
  bool closed = false;  // the mesh is a closed surface: its back faces need not be drawn
  float distance = 0;   // from the camera, for sorting
  uint32_t order = 0;   // its place as extracted, the last key of the sort
};

// The most bones a skin is deformed with while drawn; skins with more are
// deformed before (see SkinDraw).
inline constexpr size_t kMaxDrawnBones = 32;

// One renderer's skin this frame. Usually it is deformed while drawn: `bones`
// holds each bone's skinning matrix (its world matrix times its bind pose) and
// the mesh's own vertices and bone weights are used. Where blend shapes are at
// work, or the mesh has no weights or too many bones, it is deformed here and
// `vertices` holds the result in world space (`bones` is empty then).
struct SkinDraw {
  int rendererId = 0;  // stable across frames, so a backend can keep a buffer per renderer
  std::vector<SceneVertex> vertices;
  std::vector<Matrix4x4> bones;
  Matrix4x4 unweighted{1.0f};  // moves the vertices no bone weighs (the renderer's world matrix)
};

// One particle system's quads: a range of DrawList::particleIndices.
struct ParticleDraw {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

// Which image a run of 2D triangles samples.
enum class UiImage { White, Glyphs, Texture };

// A run of 2D triangles with one image and one clip rectangle (design pixels).
struct UiBatch {
  UiImage image = UiImage::White;
  std::shared_ptr<Texture> texture;  // for UiImage::Texture
  Rect clip;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct DrawList {
  bool hasCamera = false;  // without one only the background is cleared and the 2D layer drawn
  DrawCamera camera;
  DrawLight light;
  float time = 0;  // seconds of game time, for animated shading
  // Opaque draws first (by queue, then front to back), then transparent ones
  // (by queue, then back to front). Meshes wholly outside the camera's view
  // are left out.
  std::vector<MeshDraw> meshes;
  std::vector<SkinDraw> skins;
  // Camera-facing quads, unlit and alpha-blended, drawn after the meshes.
  std::vector<SceneVertex> particleVertices;
  std::vector<uint32_t> particleIndices;
  std::vector<ParticleDraw> particles;
  // The 2D layer in design pixels, drawn over the scene at `uiScale` surface
  // pixels per design pixel from `uiOffset`.
  std::vector<UiVertex> uiVertices;
  std::vector<uint32_t> uiIndices;
  std::vector<UiBatch> uiBatches;
  float uiScale = 1;
  Vector2 uiOffset{0, 0};
  const GlyphAtlas* glyphs = nullptr;  // the atlas UiImage::Glyphs samples (8-bit coverage)
};

// Fills `list` with what the current engine shows this frame on a surface of
// that size in pixels. Reuses the list's storage (skins included) from frame
// to frame.
void ExtractDrawList(DrawList& list, int width, int height);

}  // namespace engine
