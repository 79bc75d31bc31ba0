#pragma once
// Fast whole-image kernels for blits: colour grading through a lookup cube,
// overlay mixing, adding, masking, tinting, mosaic, displacement and blur.
// They know nothing of materials; a layer that registers a blit shader reads
// its material's properties and calls one of these.
//
// Texture coordinates follow the shaders' convention: u to the right, v up
// (v = 0 is the last row of a texture, whose rows are stored top first). A
// texture's scale and offset map a target coordinate uv to uv * scale + offset.
// All kernels write every pixel of `dst`; a source of another size is read
// stretched over the target. The inner loops use SSE2 where the CPU has it and
// a plain loop elsewhere; the blur's column passes and the displacement also
// have AVX2 forms, chosen at run time. All forms give the same bytes, except
// that the displacement's vector reads are in fixed point and may round to the
// neighbouring byte of the plain loop's float read.

#include "engine/Math.h"

namespace engine {

class Texture;

// How a texture is read outside 0..1.
enum class SampleWrap { Clamp, Repeat, Border };  // Border: transparent black outside

struct TextureTransform {
  const Texture* texture = nullptr;
  Vector2 scale{1, 1};
  Vector2 offset{0, 0};
  SampleWrap wrap = SampleWrap::Repeat;
};

class ImageKernels {
 public:
  // Levels per channel of a lookup cube: 32 tiles of 32 x 32 texels, 8 across
  // and 4 down (256 x 128). Tile t holds blue level t at column t % 8 and row
  // t / 8 counted from the top; inside a tile red grows to the right and green
  // downwards (upwards when `flipGreen`). The output is the source graded
  // through the cube (trilinear), mixed back towards the source by 1 - intensity.
  static constexpr int kLutLevels = 32;
  static constexpr int kLutWidth = 256, kLutHeight = 128;
  static void LutGrade(const Texture* src, Texture& dst, const Texture& lut, float intensity, bool flipGreen = false);

  // The source with the overlay laid over it: colour mixed towards the overlay
  // by overlay alpha * ratio, alpha raised the same way.
  static void Mix(const Texture* src, Texture& dst, const TextureTransform& overlay, float ratio);
  // The source laid over `trail` (same mapping as the target), whose alpha is
  // first multiplied by `fade`: a fading trail of earlier pictures.
  static void OverTrail(const Texture* src, Texture& dst, const Texture& trail, float fade);
  // Channel-wise sum of source and `other` * keep, clamped; alpha is the larger of the two.
  static void Add(const Texture* src, Texture& dst, const Texture& other, float keep);
  // Source alpha multiplied by the mask's alpha (by 1 - mask alpha when `reverse`).
  static void AlphaMask(const Texture* src, Texture& dst, const TextureTransform& mask, bool reverse);
  // Alpha mask, then the colour multiplied by `tint` (blended by tint alpha),
  // then mixed towards the tint texture by its alpha * tintRatio.
  static void TintMask(const Texture* src, Texture& dst, const TextureTransform& mask, bool reverse,
                       const TextureTransform& tintTex, const Color& tint, float tintRatio);
  // The colour multiplied by the fabric texture tinted by `tint`, by fabric alpha * tint alpha.
  static void FabricPrint(const Texture* src, Texture& dst, const TextureTransform& fabric, const Color& tint);
  // Squares of `squareWidth` units of a picture of `designSize` units, each
  // filled with the source colour at its centre.
  static void Mosaic(const Texture* src, Texture& dst, float squareWidth, Vector2 designSize);
  // The source read at uv + (noise.rg * 2 - 1) * strength, the noise read at
  // uv * scale + offset + noiseShift (repeating).
  static void Displace(const Texture* src, Texture& dst, const TextureTransform& noise, Vector2 noiseShift,
                       float strength);
  // Rows pushed sideways and columns up and down by sine waves of phase `phase`
  // (in turns), `strength` in texture units.
  static void Waves(const Texture* src, Texture& dst, float phase, float strength);
  // Box blur of `radius` pixels, run twice (close to a gaussian).
  static void Blur(const Texture* src, Texture& dst, int radius);
  // A repeating stamp: `mark` read at uv * repeat, laid over the source by its alpha * opacity.
  static void Stamp(const Texture* src, Texture& dst, const Texture& mark, Vector2 repeat, float opacity);
};

}  // namespace engine
