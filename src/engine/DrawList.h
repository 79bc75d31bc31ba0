#pragma once
// One frame to draw, as plain data: the camera and light, the mesh draws in
// the order they are drawn, the particle quads and the 2D layer. The engine
// extracts it from the scene each frame (ExtractDrawList); a drawing backend
// only consumes it, so it needs no scene walk and no singletons, and what is
// drawn can be inspected without a GL context.
//
// Pointers and shared meshes in the list are valid until the scene next
// changes, i.e. for the frame it was extracted for. A list prepared for
// drawing (UploadLedger::Prepare) also carries copies of every material value
// and of every mesh, texture and glyph change the frame shows, so it can be
// drawn on another thread while the scene moves on: the drawing side then
// reads nothing of the scene but the identities of the shared objects held.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/Texture.h"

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

// Interleaves a mesh's vertices into `out` from `at` on (`out` is resized to
// end there); `positions` and `normals` replace the mesh's own when given (a
// skin). Missing normals point up, missing colours are white.
void InterleaveVertices(const Mesh& mesh, const std::vector<Vector3>* positions, const std::vector<Vector3>* normals,
                        std::vector<SceneVertex>& out, size_t at = 0);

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
  int look = -1;                       // index into DrawList::looks once prepared
  Matrix4x4 model{1.0f};
  int skin = -1;  // index into DrawList::skins, or -1 for the mesh's own vertices
  int queue = 2000;
  bool transparent = false;
  bool closed = false;       // the mesh is a closed surface: its back faces need not be drawn
  bool blendShapes = false;  // a skin deformed before drawing while one of its blend shapes has weight
  float distance = 0;        // from the camera, for sorting
  uint32_t order = 0;        // its place as extracted, the last key of the sort
};

// The most bones a skin is deformed with while drawn; skins with more are
// deformed before (see SkinDraw).
inline constexpr size_t kMaxDrawnBones = 32;

// Whether a mesh goes to the GPU with its bone weights, so a skin of it can be
// deformed while drawn: a weight for every vertex, and bind poses for at most
// kMaxDrawnBones bones.
bool SkinnedWhileDrawn(const Mesh& mesh);

// One renderer's skin this frame. Usually it is deformed while drawn: `bones`
// holds each bone's skinning matrix (its world matrix times its bind pose) and
// the mesh's own vertices and bone weights are used. Where blend shapes are at
// work, or the mesh has no weights or too many bones, it is deformed here: its
// vertices in world space are a range of DrawList::skinVertices (`bones` is
// empty then).
struct SkinDraw {
  int rendererId = 0;  // stable across frames, so a backend can keep a buffer per renderer
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;  // 0: deformed while drawn
  std::vector<Matrix4x4> bones;
  Matrix4x4 unweighted{1.0f};  // moves the vertices no bone weighs (the renderer's world matrix)
};

// One particle system's quads: a range of DrawList::particleIndices. Cards
// are drawn in their plain (already shaded) colour, dots with the soft dot.
struct ParticleDraw {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool cards = false;
};

// A pairing of a material with a mesh that a renderer of the loaded scenes
// holds, shown this frame or not (its object may even be inactive). The
// backend draws, unseen, every state the pairing can be drawn in and that
// nothing was drawn in before: the material's program with its texture's
// sampling and its blending, the blended plain program a fade turns it into,
// and a skin's forms deformed while drawn and before. A software driver builds
// its code for a state when it is first drawn in, a pause where that comes
// mid-race; see WarmDrawStates.
struct WarmDraw {
  std::shared_ptr<Mesh> mesh;          // uploaded with the list; tells vertex colours and bone weights
  const ShaderInfo* shader = nullptr;  // as MeshDraw::shader
  std::shared_ptr<Texture> texture;    // the material's main texture, when it shows
  bool transparent = false;            // as MeshDraw::transparent
  bool skinned = false;                // held by a skinned mesh renderer
  bool blendShapes = false;            // a skin that is deformed before drawing while a blend shape has weight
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

// A material's values as a draw reads them, copied when the list is prepared.
struct DrawLook {
  const Material* material = nullptr;  // only a key: never read on the drawing side
  int instanceId = -1;                 // with the version, tells a material from a new one at the same address
  uint64_t version = 0;
  Color color;
  Vector4 texST{1, 1, 0, 0};
  std::shared_ptr<Texture> texture;  // the main texture, when it shows
  uint32_t firstUniform = 0;         // the shader feature's own properties in DrawList::lookUniforms
  uint32_t uniformCount = 0;
};

// A mesh as the GPU takes it: interleaved vertices, the indices of every
// submesh one after the other (triangles out of range dropped), and the bone
// indices and weights (eight floats a vertex) when it is skinned while drawn.
struct MeshUpload {
  std::shared_ptr<Mesh> mesh;  // identity and lifetime only
  uint64_t version = 0;
  bool colored = false;  // has vertex colours of its own
  std::vector<SceneVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // first index, count
  std::vector<float> weights;                            // empty: not skinned while drawn
};

struct TextureUpload {
  std::shared_ptr<Texture> texture;  // identity and lifetime only
  uint64_t version = 0;
  int width = 0, height = 0;
  bool linear = false, repeat = false;
  std::vector<Color32> pixels;
};

struct GlyphUpload {
  bool pending = false;
  uint32_t version = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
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
  std::vector<SkinDraw> spareSkins;       // storage of skins not drawn this frame, reused first
  std::vector<SceneVertex> skinVertices;  // of the skins deformed before drawing, one after the other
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

  // Meshes of mesh renderers, in view or not, met for the first time this
  // frame: uploaded now rather than when they first come into view mid-race.
  std::vector<std::shared_ptr<Mesh>> newMeshes;
  // Filled in the first list with a camera after WarmDrawStates(): one for
  // each distinct pairing, so the backend's work is bounded by the looks the
  // scene has, not by its objects.
  std::vector<WarmDraw> warmDraws;
  // The sizes of the level WarmDrawStates last looked at, once storage was
  // reserved for them (0: none yet).
  uint64_t reservedFor = 0;

  // Filled by UploadLedger::Prepare. Uploads are kept past their count, so
  // their storage serves the next frames.
  bool prepared = false;
  std::vector<DrawLook> looks;
  std::vector<Vector4> lookUniforms;
  std::vector<std::shared_ptr<const ShaderInfo>> shaders;  // the copies MeshDraw::shader points to
  std::vector<MeshUpload> meshUploads;
  size_t meshUploadCount = 0;
  std::vector<TextureUpload> textureUploads;
  size_t textureUploadCount = 0;
  GlyphUpload glyphUpload;
};

// Fills `list` with what the current engine shows this frame on a surface of
// that size in pixels. Reuses the list's storage (skins included) from frame
// to frame.
void ExtractDrawList(DrawList& list, int width, int height);

// Asks the next list extracted with a camera to carry the warm draws of every
// renderer the loaded scenes hold, active or not (DrawList::warmDraws), and
// their meshes for upload. Called when a level is built, so the race that
// follows meets no draw state and no mesh for the first time. Without a
// drawing backend nothing extracts lists and the request costs nothing.
void WarmDrawStates();

}  // namespace engine
