#pragma once
// What the GL renderer's files share: the GPU-side copies of textures,
// meshes and programs, and GlRenderer::Impl, whose work is split by pass
// over GlResources.cpp (caches, uploads, the multisampled target),
// GlPrograms.cpp (shader programs), GlWarmPass.cpp (unseen warm draws),
// GlScenePass.cpp (mesh draws), GlParticlePass.cpp and GlUiPass.cpp.
// Only those files include it; it needs GL ES 3.0.

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Pmr.h"
#include "engine/render/GlRenderer.h"

namespace engine {

class Mesh;
class Texture;

// What a scene program is built for, as bits.
enum SceneVariant : uint8_t { kLit = 1, kTextured = 2, kSkinned = 4, kColored = 8 };

// What a draw's code depends on in a texture it samples, as the software
// driver builds a draw's code for it: format, filtering, wrapping and whether
// each side is a power of two. 0 stands for sampling nothing.
inline uint8_t SamplingState(int width, int height, bool linear, bool repeat, bool coverage) {
  const auto pow2 = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  return static_cast<uint8_t>(1 | (linear ? 2 : 0) | (repeat ? 4 : 0) | (pow2(width) ? 8 : 0) |
                              (pow2(height) ? 16 : 0) | (coverage ? 32 : 0));
}

// The draw states a program has been drawn with: one bit per sampling state,
// blended or not.
struct MetStates {
  uint64_t bits[2] = {0, 0};
  bool Has(bool blended, uint8_t sampling) const { return (bits[blended ? 1 : 0] >> (sampling & 63)) & 1; }
  // Whether the state is new to it (and from now on met).
  bool Meet(bool blended, uint8_t sampling) {
    if (Has(blended, sampling)) return false;
    bits[blended ? 1 : 0] |= uint64_t{1} << (sampling & 63);
    return true;
  }
};

struct GpuTexture {
  std::weak_ptr<Texture> source;
  GLuint id = 0;
  uint64_t version = 0;
  int width = 0, height = 0;
  uint8_t sampling = 0;  // see SamplingState
};

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  GLuint vbo = 0, ebo = 0;
  GLuint weights = 0;  // bone indices and weights per vertex, for skinning while drawn (0: none)
  uint64_t version = 0;
  bool colored = false;                                  // has vertex colours of its own
  std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // first index, count
  int64_t bytes = 0;                                     // vertex and index buffers together
};

// A scene program: one variant, plain or with one shader's feature built in.
// It remembers the uniforms it was last given, so draws set only what changed.
struct SceneProgram {
  GLuint id = 0;
  const ShaderInfo* info = nullptr;  // the shader whose feature it carries (null: plain)
  uint8_t variant = 0;
  std::string feature;    // the feature code it was built from
  bool failed = false;    // that code does not build: the plain program stands in
  std::string why;        // and why not
  int frameChecked = -1;  // the frame its feature code was last compared with the shader's
  GLint viewProj = -1, texST = -1, tex = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1, time = -1,
        bones = -1, unweighted = -1;
  // The locations of the feature's own uniforms, in the shader's order, and whether each is a float.
  std::vector<std::pair<GLint, bool>> uniforms;
  int frameSet = -1;  // the frame whose camera, light and time it holds
  // The material whose colour, scale and properties it holds (null: none).
  const Material* lastMaterial = nullptr;
  int lastMaterialId = -1;
  uint64_t lastMaterialVersion = 0;
  const SkinDraw* lastSkin = nullptr;  // whose bones it holds this frame
  MetStates met;                       // the states it was drawn with
};

// Whether a cache entry was made for this very object, not merely one at the
// same address: compared without touching the counts.
template <class T>
bool SameOwner(const std::weak_ptr<T>& entry, const std::shared_ptr<T>& object) {
  return !entry.owner_before(object) && !object.owner_before(entry);
}

// The normal matrix, the inverse transpose of the model's 3x3, from its
// cofactors: one division instead of a general inverse.
inline glm::mat3 NormalMatrix(const Matrix4x4& model, float& det) {
  const glm::mat3 a(model);
  const glm::mat3 cof(glm::cross(a[1], a[2]), glm::cross(a[2], a[0]), glm::cross(a[0], a[1]));
  det = glm::dot(a[0], cof[0]);
  return std::abs(det) > 1e-20f ? cof * (1.0f / det) : cof;
}

// A buffer whose storage is kept and grown, so a frame's data is copied into
// it in place instead of the driver allocating storage for every upload.
struct StreamBuffer {
  GLuint id = 0;
  GLsizeiptr capacity = 0;
  // Binds it to `target` and copies `bytes` in.
  void Upload(GLenum target, const void* data, GLsizeiptr bytes) {
    glBindBuffer(target, id);
    if (bytes > capacity) {
      capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
      glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, bytes, data);
  }
};

// One copy of a mesh as a draw takes it: unskinned, its model matrix and the
// normal matrix made from it, column by column (attributes 6 to 12),
// and its material's colour (attribute 13).
inline constexpr GLuint kModelAttribute = 6, kNormalMatAttribute = 10, kTintAttribute = 13;
struct InstanceData {
  float model[16];
  float normal[9];
  float tint[4];
};
static_assert(sizeof(InstanceData) == 29 * sizeof(float));

// One draw call of the 3D pass: the list's draw `first` and every draw drawn
// with it as an instance (the same submesh of the same mesh in a look alike
// but for its colour), their matrices and colours a range of the frame's
// instance data.
struct SceneBatch {
  uint32_t first = 0;
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
};

// What an opaque draw is batched by: draws alike in all of it are drawn in
// one call, in the place of the first of them. Looks alike but for their
// colour are alike here: the colour comes with each instance.
struct BatchKey {
  const GpuMesh* mesh = nullptr;
  const ShaderInfo* shader = nullptr;
  int submesh = 0;
  const Texture* texture = nullptr;
  Vector4 texST{1, 1, 0, 0};
  int look = -1;          // a look with properties of its shader's own is alike only to itself
  bool mirrored = false;  // its model turns the winding over
  uint32_t order = 0;     // the draw's place in the list, the last key
};

// Compiles and links a program from its two sources; 0 with the reason when
// either does not build.
GLuint LinkProgram(const char* vs, const char* fs, std::string* why = nullptr);
// Builds (or rebuilds) a scene program for one variant with a shader's
// feature code and its uniforms; false with the reason when it does not build.
bool BuildSceneProgram(SceneProgram& p, const std::string& feature, const std::vector<ShaderUniform>& uniforms,
                       uint8_t variant, std::string* why = nullptr);

struct GlRenderer::Impl {
  // Every scene program made: the plain variants and each feature's, found by
  // a short walk (a handful exist), never by name.
  std::vector<std::unique_ptr<SceneProgram>> programs;
  SceneProgram* current = nullptr;
  GLuint uiProgram = 0;
  struct {
    GLint scale, offset, surface, tex, mode;
  } uu{};
  GLuint white = 0, glyphs = 0, particleTex = 0;
  uint8_t whiteSampling = 0, glyphSampling = 0, particleSampling = 0;
  MetStates uiMet;
  StreamBuffer uiVbo, uiEbo, particleVbo, particleEbo;
  // One vertex, zero bone weights for it and a triangle of it, for warm draws.
  GLuint warmVbo = 0, warmWeights = 0, warmEbo = 0;
  // The caches' entries come from a pool of their own: a texture or mesh new
  // mid-race takes the place of one gone instead of asking the heap.
  pmr::unsynchronized_pool_resource cachePool;
  pmr::unordered_map<const Texture*, GpuTexture> textures{&cachePool};
  pmr::unordered_map<const Mesh*, GpuMesh> meshes{&cachePool};
  // The buffers of skins deformed before drawing, one for each of a list's
  // skins (refilled every frame).
  std::vector<StreamBuffer> skinSlots;
  std::vector<float> boneRows;             // a skin's bone matrices as uBones takes them
  std::vector<const GpuMesh*> drawMeshes;  // the GPU mesh of each of the list's draws
  std::vector<GLuint> skinVbos;            // the buffer of each of the list's skins
  // The frame's draw calls, the matrices of their instances (streamed into
  // instanceVbo), and the scratch that groups the opaque draws alike.
  std::vector<SceneBatch> batches;
  std::vector<InstanceData> instances;
  std::vector<BatchKey> batchKeys;
  std::vector<uint32_t> batchMembers;
  StreamBuffer instanceVbo;
  GLuint identityInstance = 0;  // one instance of the identity, for warm and particle draws
  // What the context has bound now, so a draw changes only what differs.
  GLuint boundTexture = 0, boundVbo = 0, boundEbo = 0, boundWeights = 0;
  GLuint boundInstanceBuffer = 0;  // with the first instance attributes 6 to 13 read
  uint32_t boundInstanceFirst = 0;
  bool blending = false, culling = false, mirrored = false;
  bool particlesWarmed = false;  // the particle pass has been drawn with once
  int warmFrame = -1;            // the frame the warm triangle was placed for
  // Draws of this frame in a state met for the first time: the other states
  // of their pairing are drawn unseen after the meshes.
  std::vector<size_t> firstDraws;
  RenderStats stats;
  int frame = 0;
  // The multisampled target the frame is drawn into before it is resolved.
  int samples = 1;
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  int msWidth = 0, msHeight = 0;

  // --- caches, uploads and the multisampled target (GlResources.cpp) ---
  ~Impl();
  void DropMultisample();
  // Binds the multisampled target of that size, made or resized on demand;
  // false (and multisampling off from now on) when the context cannot make it.
  bool BindMultisample(int width, int height);
  static GLuint MakeTexture(int w, int h, GLenum format, const void* pixels, bool linear, bool repeat);
  // The list's texture uploads: a texture new to the GPU, or its pixels changed.
  void ApplyTextureUpload(const TextureUpload& u);
  // The GL texture of a texture the list shows (uploaded by now), white for
  // none, and its sampling state.
  GLuint TextureFor(const std::shared_ptr<Texture>& tex, uint8_t& sampling);
  // Whether the driver has built no code for the state yet (counted: it does now).
  bool Meet(MetStates& met, bool blended, uint8_t sampling);
  // The list's mesh uploads: a mesh new to the GPU, or changed.
  void ApplyMeshUpload(const MeshUpload& u);
  // The GPU copy of a mesh the list draws (uploaded by now), null for none.
  const GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
  // Every upload the list carries, in the order they were prepared.
  void ApplyUploads(const DrawList& list);
  void PruneCaches();

  // --- programs (GlPrograms.cpp) ---
  // The program for a draw: the variant for its lighting and texturing, with
  // its shader's feature built in (on first use), or the plain one when the
  // feature does not build. Feature code is compared with the shader's once a
  // frame, so code registered again draws from the next frame.
  SceneProgram& ProgramFor(const ShaderInfo* info, uint8_t variant);
  // Makes the program current, with this frame's camera, light and time.
  void Use(SceneProgram& p, const DrawList& list);

  // --- warm draws (GlWarmPass.cpp) ---
  // Readies the warm draws' triangle for this frame (once): one point in the
  // middle of the view, so no stage drops it before the last one whose code
  // depends on the state.
  void ReadyWarmTriangle(const DrawList& list);
  // Draws, unseen, every state a material on a mesh can be drawn in that
  // nothing was drawn in yet: the material's program with its blending, the
  // blended plain program a fade turns it into, and for a skin both the
  // program deforming it while drawn and the plain one for when it is
  // deformed before (while a blend shape has weight). Each state is drawn
  // with one triangle of no area: nothing shows, but the driver builds its
  // code for the state now instead of when a race first needs it.
  void WarmPairing(const ShaderInfo* shader, const GpuMesh& gm, uint8_t sampling, GLuint tex, bool transparent,
                   bool skinned, bool blendShapes, const DrawList& list);
  void WarmState(SceneProgram& p, bool blended, uint8_t sampling, GLuint tex, const DrawList& list);
  // The list's warm draws: the looks of the level, shown or not.
  void Warm(const DrawList& list);

  // --- the 3D pass (GlScenePass.cpp) ---
  void BindSceneVertices(GLuint vbo);
  void BindTexture(GLuint id);
  // Attributes 4 and 5 read a skinned mesh's bone indices and weights; off (0)
  // for every other draw.
  void BindWeights(GLuint id);
  void BindIndices(GLuint id);
  // Attributes 6 to 13 read instances from `buffer`, the first at `first`.
  void BindInstances(GLuint buffer, uint32_t first);
  void SetBlending(bool on);
  // Back faces of closed meshes are skipped: they never show, and on software
  // GL every covered pixel costs. A mirroring model turns the winding over.
  void SetCulling(bool on, bool mirror);
  // Uploads the frame's skins and every mesh a draw needs, before drawing.
  // A skin's buffer keeps its storage, so each frame only copies into it.
  void Upload(const DrawList& list);
  // Whether the list's draw `i` is drawn, and with which vertices.
  bool Drawable(const DrawList& list, size_t i, GLuint* vbo = nullptr) const;
  // The frame's draw calls: opaque draws alike drawn as instances of one
  // (where the first of them stood: the depth test makes the order of opaque
  // draws matter only between equal depths), transparent ones only with
  // alike neighbours, so they still blend back to front.
  void PlanBatches(const DrawList& list);
  void DrawBatch(const DrawList& list, const SceneBatch& batch);
  void DrawScene(const DrawList& list, int width, int height);

  // --- particles (GlParticlePass.cpp) ---
  // Camera-facing quads, unlit and alpha-blended, in one call for the
  // systems whose quads follow each other.
  void DrawParticles(const DrawList& list);

  // --- the 2D pass (GlUiPass.cpp) ---
  void DrawUi(const DrawList& list, int width, int height);
};

}  // namespace engine
