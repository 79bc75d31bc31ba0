#include "game/body_effects/VelRougeUtils.h"

#include <cmath>
#include <cstdint>

#include "engine/Context.h"
#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Texture.h"

namespace body_effects {

namespace {
// The session's dissolve material and the clear texture blitted before it.
struct DissolveBlitState {
  std::shared_ptr<engine::Material> material;
  std::shared_ptr<engine::Texture> pure;
};
DissolveBlitState& S() { return engine::Context::Current().Get<DissolveBlitState>(); }

// Mixes a cell's coordinates into a repeatable value from 0 to 1. The arithmetic is unsigned
// because it relies on wrapping, which would be undefined for signed integers.
float Hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise in [0, 1], periodic with `period` cells so the pattern tiles like the texture.
float ValueNoise(float x, float y, int period) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // Eases the blend so that its slope is zero at cell borders, which hides the grid.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  // The second modulo brings negative cells into range: with a period of 8, cell -1 becomes 7 and
  // cell 8 becomes 0.
  auto h = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period); };
  const float a = h(x0, y0), b = h(x0 + 1, y0), c = h(x0, y0 + 1), d = h(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

void DissolveKernel(const engine::Texture* src, engine::Texture& dst, const engine::Material& m) {
  const engine::Texture* albedo = m.GetTexture("_MainTex").get();
  if (!albedo) albedo = src;
  const float alpha = m.GetFloat("_Alpha");
  float edge = m.GetFloat("_EdgeWidth");
  // Zero or less counts as unset here, and the colour and cell count below get their defaults in
  // the same way.
  if (edge <= 0) edge = 0.08f;
  engine::Color edgeColor = m.GetColor("_EdgeColor");
  if (edgeColor.a == 0) edgeColor = engine::Color(1.0f, 0.55f, 0.1f, 1.0f);
  int cells = static_cast<int>(m.GetFloat("_NoiseScale"));
  if (cells <= 0) cells = 8;
  // 1 keeps everything, 0.4 removes everything; the cut sweeps the noise range with its glowing band.
  const float amount = engine::Math::Clamp01((1.0f - alpha) / 0.6f);
  // The threshold starts one band width below zero, so an intact part shows no glow. With an edge
  // of 0.08, alpha 1 gives -0.08, alpha 0.7 gives 0.46 with the band reaching 0.54, and alpha 0.4
  // gives 1, the top of the noise range.
  const float cut = amount * (1.0f + edge) - edge;
  const int w = dst.width(), h = dst.height();
  auto& out = dst.MutablePixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
      // The weights add up to 1, which keeps the sum within 0 to 1. The finer layer doubles its
      // period along with its frequency, so it tiles too.
      const float n =
          0.65f * ValueNoise(u * cells, v * cells, cells) + 0.35f * ValueNoise(u * cells * 2, v * cells * 2, cells * 2);
      engine::Color32& px = out[static_cast<size_t>(y) * w + x];
      if (n < cut) {
        // Gone: transparent for materials that test or blend alpha, and a charred
        // shadow of the albedo for opaque ones, so the dissolve reads either way.
        const engine::Color32 a = albedo ? engine::ToColor32(albedo->Sample(u, v)) : engine::Color32{0, 0, 0, 0};
        px = {static_cast<uint8_t>(a.r / 4), static_cast<uint8_t>(a.g / 4), static_cast<uint8_t>(a.b / 4), 0};
      } else if (n < cut + edge) {
        px = engine::ToColor32(edgeColor);
      } else if (albedo && albedo->width() == w && albedo->height() == h) {
        // At equal sizes the texel is copied directly, without sampling.
        px = albedo->pixels()[static_cast<size_t>(y) * w + x];
      } else if (albedo) {
        px = engine::ToColor32(albedo->Sample(u, v));
      }
    }
}
}  // namespace

std::shared_ptr<engine::Material> VelRougeUtils::blitMaterial() {
  DissolveBlitState& s = S();
  if (!s.material) s.material = engine::Resources::Load<engine::Material>("VelDissolver");
  return s.material;
}

void VelRougeUtils::Dissolver(engine::RenderTexture& rtx, const std::shared_ptr<engine::Texture>& albedo, float alpha) {
  if (!albedo) return;
  auto mat = blitMaterial();
  if (!mat) {
    // Without the material the part is drawn whole at every amount instead of staying blank.
    engine::Graphics::Blit(albedo.get(), &rtx);
    return;
  }
  // One material serves every part: its properties are set just before each blit.
  mat->SetTexture("_MainTex", albedo);
  mat->SetFloat("_Alpha", alpha);
  Clean(rtx);
  engine::Graphics::Blit(albedo.get(), &rtx, *mat);
}

void VelRougeUtils::Clean(engine::RenderTexture& rtx) {
  DissolveBlitState& s = S();
  if (!s.pure) {
    s.pure = std::make_shared<engine::Texture>(1, 1, engine::Color32{0, 0, 0, 0});
    s.pure->Apply();
  }
  engine::Graphics::Blit(s.pure.get(), &rtx);
}

void VelRougeUtils::RegisterKernel() { engine::Graphics::RegisterBlitKernel("VelDissolver", DissolveKernel); }

}  // namespace body_effects
