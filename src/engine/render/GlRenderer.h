#pragma once
// Draws a frame with OpenGL ES 3.0: the 3D scene from the main camera (toon
// shading under the main light, opaque then transparent queues, particles as
// camera-facing quads), then the 2D record of Draw2D on top. Textures and
// meshes are uploaded when their version moved. Needs a current GL context;
// the window and offscreen backends own one.

#include <memory>
#include <string>

namespace engine {

class Texture;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int textureUploads = 0;
  int meshUploads = 0;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders; false with the reason when the context cannot.
  bool Initialise(std::string& why);
  // Draws the whole frame into the current framebuffer of that size in pixels.
  void RenderFrame(int width, int height);
  // The frame just drawn (call before the buffers swap), top row first.
  bool ReadPixels(int width, int height, Texture& out);
  const RenderStats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
