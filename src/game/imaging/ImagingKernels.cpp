/*
 * Binds shader names to CPU kernels. Each registered lambda captures nothing: when a blit runs
 * with its shader, it reads its settings from the material passed in and hands them to an
 * ImageKernels function that writes dst. Settings are therefore read afresh on each blit, and
 * changing a material property is enough to change the next picture. Where a needed lookup, added
 * or mark texture is missing, the source is copied through, so dst still receives a picture.
 */
#include "game/imaging/ImagingKernels.h"

#include <cmath>

#include "engine/Graphics.h"
#include "engine/ImageKernels.h"
#include "engine/Material.h"
#include "engine/Texture.h"
#include "engine/Time.h"

namespace imaging {

namespace {

using engine::ImageKernels;
using engine::Material;
using engine::SampleWrap;
using engine::Texture;
using engine::TextureTransform;

// The returned transform holds a bare pointer and does not own the texture, so use it only within
// the blit, while the material keeps the texture alive.
TextureTransform Slot(const Material& m, const char* name, SampleWrap wrap) {
  return {m.GetTexture(name).get(), m.GetTextureScale(name), m.GetTextureOffset(name), wrap};
}

void Copy(const Texture* src, Texture& dst) { engine::Graphics::Blit(src, &dst); }

}  // namespace

void RegisterImagingKernels() {
  using engine::Graphics;
  Graphics::RegisterBlitKernel("VelLUtFilter", [](const Texture* src, Texture& dst, const Material& m) {
    const auto lut = m.GetTexture("_LUtTex");
    const float intensity = m.GetFloat("_Intensity");
    // A zero intensity would leave the picture ungraded, so the lookup is skipped. This is also
    // the path for materials LUtFilter sets to NONE.
    if (!lut || intensity == 0) return Copy(src, dst);
    ImageKernels::LutGrade(src, dst, *lut, intensity, m.GetFloat("_FlipIdx") != 0);
  });
  Graphics::RegisterBlitKernel("VelTexMixer", [](const Texture* src, Texture& dst, const Material& m) {
    // Either branch must write dst before the trail step, which takes its upper picture from dst
    // rather than from src.
    if (m.GetTexture("_OverlayTex"))
      ImageKernels::Mix(src, dst, Slot(m, "_OverlayTex", SampleWrap::Repeat), m.GetFloat("_ratio"));
    else
      Copy(src, dst);
    if (const auto other = m.GetTexture("_OtherTex")) {
      // The trail is read from a copy: the target may be the picture it is laid under.
      Texture top(dst.width(), dst.height());
      top.MutablePixels() = dst.pixels();
      ImageKernels::OverTrail(&top, dst, *other, m.GetFloat("_TrailFade"));
    }
  });
  Graphics::RegisterBlitKernel("VelTexAdd", [](const Texture* src, Texture& dst, const Material& m) {
    const auto other = m.GetTexture("_OtherTex");
    if (!other) return Copy(src, dst);
    // The HasProperty test separates an unset _Keep, which means full strength, from one
    // deliberately set to 0.
    ImageKernels::Add(src, dst, *other, m.HasProperty("_Keep") ? m.GetFloat("_Keep") : 1.0f);
  });
  Graphics::RegisterBlitKernel("VelAlphaMasker", [](const Texture* src, Texture& dst, const Material& m) {
    ImageKernels::AlphaMask(src, dst, Slot(m, "_AlphaTex", SampleWrap::Clamp), m.GetInt("_Reverse") == 0);
  });
  Graphics::RegisterBlitKernel("VelTintMasker", [](const Texture* src, Texture& dst, const Material& m) {
    const engine::Color tint = m.HasProperty("_TintColor") ? m.GetColor("_TintColor") : engine::Color::White();
    ImageKernels::TintMask(src, dst, Slot(m, "_AlphaTex", SampleWrap::Clamp), m.GetInt("_Reverse") == 0,
                           Slot(m, "_TintTex", SampleWrap::Clamp), tint, m.GetFloat("_TintRatio"));
  });
  Graphics::RegisterBlitKernel("VelFabricPrinter", [](const Texture* src, Texture& dst, const Material& m) {
    const engine::Color tint = m.HasProperty("_TintColor") ? m.GetColor("_TintColor") : engine::Color::White();
    ImageKernels::FabricPrint(src, dst, Slot(m, "_TintTex", SampleWrap::Repeat), tint);
  });
  Graphics::RegisterBlitKernel("VelMosaicor", [](const Texture* src, Texture& dst, const Material& m) {
    const engine::Vector4 size = m.GetVector("_TexSize");
    ImageKernels::Mosaic(src, dst, m.GetFloat("_SquareWidth"), {size.x, size.y});
  });
  Graphics::RegisterBlitKernel("VelDisturber", [](const Texture* src, Texture& dst, const Material& m) {
    // Only the fraction of the phase is passed on: at 12.34 s with a factor of 0.5 the product is
    // 61.7 and the kernel gets 0.7. Wrapping in double before narrowing to float keeps the motion
    // smooth when the clock is large, and floor keeps the phase from going negative with a
    // negative factor.
    const double turns = engine::Time::unscaledTime() * static_cast<double>(m.GetFloat("_DistortTimeFactor")) * 10.0;
    ImageKernels::Waves(src, dst, static_cast<float>(turns - std::floor(turns)), m.GetFloat("_DistortStrength"));
  });
  Graphics::RegisterBlitKernel("VelDistorter", [](const Texture* src, Texture& dst, const Material& m) {
    const engine::Vector4 shift = m.GetVector("_DistortOffset");
    ImageKernels::Displace(src, dst, Slot(m, "_AlphaTex", SampleWrap::Repeat), {shift.x, shift.y},
                           m.GetFloat("_DistortStrength"));
  });
  Graphics::RegisterBlitKernel("VelBlur", [](const Texture* src, Texture& dst, const Material& m) {
    const float size = m.GetFloat("_BlurSize");
    // The sign is ignored and the radius rounded to whole pixels: 0.03 and -0.03 both give 3,
    // while 0.004 gives 0. A NaN or infinite size is caught first because lround has no defined
    // result for it.
    ImageKernels::Blur(src, dst, std::isfinite(size) ? static_cast<int>(std::lround(std::fabs(size) * 100.0f)) : 0);
  });
  Graphics::RegisterBlitKernel("VelWatermark", [](const Texture* src, Texture& dst, const Material& m) {
    const auto mark = m.GetTexture("_MarkTex");
    if (!mark) return Copy(src, dst);
    ImageKernels::Stamp(src, dst, *mark, {m.GetFloat("_RatioU"), m.GetFloat("_RatioV")},
                        m.HasProperty("_Opacity") ? m.GetFloat("_Opacity") : 0.35f);
  });
}

}  // namespace imaging
