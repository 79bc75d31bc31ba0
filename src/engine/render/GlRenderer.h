#pragma once
// Draws a frame's DrawList with OpenGL ES 3.0: the mesh draws in the list's
// order (toon or unlit shading, plus the feature code of shaders that bring
// their own; transparent draws alpha-blended), the particle quads, then the 2D
// layer on top. Draws of one mesh in looks that differ only in colour are
// instances of one call (opaque ones wherever they stand in the list,
// transparent ones where they follow each other). Textures and meshes are
// uploaded from the copies the list carries. Needs a current GL context; the
// window and offscreen backends own one, and may draw on a thread of their
// own (see RenderThread).

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Texture;
struct DrawList;

struct RenderStats {
  int drawCalls = 0;  // an instanced call counts once
  // Triangles sent to the vertex stage, every instance's (before back faces are culled).
  int triangles = 0;
  int textureUploads = 0;
  int meshUploads = 0;
  // Draw states (a program with its blending and the sampling state of its
  // texture) drawn with for the first time: on software GL each costs the
  // driver building code for it, a pause where it comes mid-race.
  int newDrawStates = 0;
  int64_t textureBytes = 0;  // graphics memory held after the frame
  int64_t meshBytes = 0;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders; false with the reason in `why` when the context cannot.
  // `samples` above 1 draws each frame into a multisampled buffer of that
  // many samples (fewer when the context offers fewer) and resolves it into
  // the current framebuffer; 1 or less draws straight into it.
  bool Initialise(int samples = 4, std::string* why = nullptr);
  // Draws the whole frame into the current framebuffer of that size in
  // pixels. The list must be prepared (UploadLedger::Prepare) by the one
  // ledger that feeds this renderer, and lists drawn in the order prepared;
  // then nothing but the list is read, so the scene may change meanwhile.
  void RenderFrame(const DrawList& list, int width, int height);
  // The frame just drawn (call before the buffers swap), top row first.
  bool ReadPixels(int width, int height, Texture& out);
  const RenderStats& stats() const;
  // Samples per pixel of the frames drawn (1 without multisampling).
  int samples() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
