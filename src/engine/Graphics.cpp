#include "engine/Graphics.h"

#include <fmt/format.h>

#include <map>
#include <set>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Texture.h"

namespace engine {

namespace {
struct GraphicsState {
  std::map<std::string, Graphics::BlitKernel, std::less<>> kernels;
  std::set<std::string, std::less<>> warned;
  long blits = 0;
};
// The blit kernels by shader name, the shaders already warned of and the
// blit count, in the engine's context.
GraphicsState& state() { return Context::Current().Get<GraphicsState>(); }
}  // namespace

void Graphics::Blit(const Texture* src, Texture* dst) {
  if (!dst) return;
  ++state().blits;
  const int w = dst->width(), h = dst->height();
  auto& out = dst->MutablePixels();
  if (!src || src->width() == 0 || src->height() == 0) {
    std::fill(out.begin(), out.end(), Color32{0, 0, 0, 0});
    return;
  }
  if (src->width() == w && src->height() == h) {
    out = src->pixels();
    return;
  }
  // Sampling at pixel centres keeps the stretch even: a width of 4 reads u = 0.125, 0.375, 0.625,
  // 0.875.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out[static_cast<size_t>(y) * w + x] =
          ToColor32(src->Sample((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                (static_cast<float>(y) + 0.5f) / static_cast<float>(h)));
}

void Graphics::Blit(const Texture* src, Texture* dst, const Material& material) {
  if (!dst) return;
  auto& st = state();
  auto it = st.kernels.find(material.shader());
  if (it == st.kernels.end()) {
    if (st.warned.insert(material.shader()).second)
      Log::Warning(fmt::format("Graphics.Blit: no blit kernel for shader '{}'", material.shader()));
    // The plain overload counts this blit itself, so the increment below must stay after this
    // return.
    Blit(src, dst);
    return;
  }
  ++st.blits;
  it->second(src, *dst, material);
  dst->Apply();
}

void Graphics::RegisterBlitKernel(std::string shaderName, BlitKernel kernel) {
  // Must run before the name is moved from below. Registering a name again replaces its kernel.
  Shader::Register(ShaderInfo(shaderName, 2000, false, false));
  state().kernels[std::move(shaderName)] = std::move(kernel);
}

bool Graphics::HasBlitKernel(std::string_view shaderName) { return state().kernels.contains(shaderName); }
long Graphics::blitCount() { return state().blits; }

}  // namespace engine
