#pragma once
// Blits: drawing one texture over the whole of a render texture, plainly or
// through a material. A material's shader names a CPU kernel registered here
// (the dissolve, colour lookups, mixers and so on), which writes every pixel of
// the target from the source and the material's properties.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Material;
class Texture;

class Graphics {
 public:
  // Writes `dst` from `src` (which may be null) and the material. The target's
  // version is bumped by Blit afterwards, so kernels need not do it.
  using BlitKernel = std::function<void(const Texture* src, Texture& dst, const Material& material)>;

  // The source stretched over the whole target (bilinear), replacing its pixels.
  static void Blit(const Texture* src, Texture* dst);
  // Through the kernel registered for the material's shader. A shader without
  // a kernel writes the warning "Graphics.Blit: no blit kernel for shader '<name>'"
  // once per shader name and falls back to the plain copy.
  static void Blit(const Texture* src, Texture* dst, const Material& material);

  static void RegisterBlitKernel(std::string shaderName, BlitKernel kernel);
  static bool HasBlitKernel(std::string_view shaderName);
  // Counts every blit, for tests and the debug console.
  static long blitCount();
};

}  // namespace engine
