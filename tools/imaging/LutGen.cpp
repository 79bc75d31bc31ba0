// Generates the content of the image tools:
//   - the six colour looks as 256 x 128 lookup textures (32 tiles of 32 x 32;
//     tile t = blue level t at column t % 8, row t / 8 from the top; red to
//     the right, green downwards), packed as PNG files named by look into the
//     pack file <streaming assets>/Bundle/lut;
//   - the distortion noise, the fabric weave and the watermark stamp under
//     <resources>/Textures/Imaging/.
// Everything is computed from fixed formulas, so regenerating is byte-identical.
//   vavu_lutgen <assets folder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Bundle.h"
#include "engine/Texture.h"

namespace {

using engine::Color32;
using engine::Texture;

struct Rgb {
  float r, g, b;
};

float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }
float Luma(const Rgb& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
// A gentle S-curve around mid grey: `k` 0 leaves the value, 1 is strong.
float Contrast(float v, float k) {
  const float s = v * v * (3.0f - 2.0f * v);
  return Mix(v, s, k);
}
Rgb Saturate(const Rgb& c, float s) {
  const float l = Luma(c);
  return {l + (c.r - l) * s, l + (c.g - l) * s, l + (c.b - l) * s};
}
Rgb Lift(const Rgb& c, float black, float white) {
  return {Mix(black, white, c.r), Mix(black, white, c.g), Mix(black, white, c.b)};
}

// The looks, by lookup-table index (LUT_TYPE 1..6).
Rgb Contrail(Rgb c) {  // cool: blue-cyan shadows, crisp, a touch less colour
  c = Saturate(c, 0.85f);
  const float l = Luma(c);
  c = {c.r * 0.9f, c.g * 0.98f + 0.02f, c.b * 0.92f + 0.1f};
  c.r = Mix(c.r, Contrast(c.r, 0.3f), 0.6f);
  c.b = Mix(c.b, c.b + 0.08f * (1.0f - l), 1.0f);
  return c;
}
Rgb Cubicle(Rgb c) {  // faded: lifted blacks, soft highlights, muted colour
  c = Saturate(c, 0.7f);
  c = Lift(c, 0.14f, 0.9f);
  return {c.r + 0.01f, c.g + 0.005f, c.b - 0.01f};
}
Rgb Paladin(Rgb c) {  // vintage: warm sepia cast, faded, green-yellow midtones
  const float l = Luma(c);
  const Rgb sepia{l * 1.07f + 0.05f, l * 0.94f + 0.03f, l * 0.72f};
  c = {Mix(c.r, sepia.r, 0.55f), Mix(c.g, sepia.g, 0.55f), Mix(c.b, sepia.b, 0.55f)};
  c = Lift(c, 0.08f, 0.94f);
  c.g += 0.02f * std::sin(l * 3.14159265f);
  return c;
}
Rgb Teigen(Rgb c) {  // mono: black and white with a little punch
  const float l = Contrast(Clamp01(0.25f * c.r + 0.65f * c.g + 0.1f * c.b), 0.35f);
  return {l, l, l};
}
Rgb Vireo(Rgb c) {  // vivid: more colour and contrast
  c = Saturate(c, 1.45f);
  return {Contrast(Clamp01(c.r), 0.35f), Contrast(Clamp01(c.g), 0.35f), Contrast(Clamp01(c.b), 0.35f)};
}
Rgb Zeke(Rgb c) {  // warm: golden highlights, amber shadows
  const float l = Luma(c);
  c = {c.r * 1.06f + 0.04f, c.g * 1.0f + 0.015f, c.b * 0.84f};
  c.r += 0.04f * l;
  c.b -= 0.03f * l;
  return Saturate(c, 1.08f);
}

const std::array<std::pair<const char*, Rgb (*)(Rgb)>, 6> kLooks{{{"Contrail 35", Contrail},
                                                                  {"Cubicle 99", Cubicle},
                                                                  {"Paladin 1875", Paladin},
                                                                  {"Teigen 28", Teigen},
                                                                  {"Vireo 37", Vireo},
                                                                  {"Zeke 39", Zeke}}};

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

std::unique_ptr<Texture> MakeLut(Rgb (*look)(Rgb)) {
  auto tex = std::make_unique<Texture>(256, 128);
  for (int t = 0; t < 32; ++t)
    for (int g = 0; g < 32; ++g)
      for (int r = 0; r < 32; ++r) {
        const Rgb in{static_cast<float>(r) / 31.0f, static_cast<float>(g) / 31.0f, static_cast<float>(t) / 31.0f};
        const Rgb out = look(in);
        tex->SetPixel32((t % 8) * 32 + r, (t / 8) * 32 + g, {Byte(out.r), Byte(out.g), Byte(out.b), 255});
      }
  return tex;
}

float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise that repeats every `period` cells.
float Noise(float x, float y, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto h = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  const float a = h(x0, y0), b = h(x0 + 1, y0), c = h(x0, y0 + 1), d = h(x0 + 1, y0 + 1);
  return Mix(Mix(a, b, sx), Mix(c, d, sx), sy);
}

std::unique_ptr<Texture> MakeDistortNoise() {
  auto tex = std::make_unique<Texture>(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float u = static_cast<float>(x) / 256.0f * 8.0f, v = static_cast<float>(y) / 256.0f * 8.0f;
      const float r = 0.65f * Noise(u, v, 8, 1) + 0.35f * Noise(u * 2, v * 2, 16, 2);
      const float g = 0.65f * Noise(u, v, 8, 3) + 0.35f * Noise(u * 2, v * 2, 16, 4);
      tex->SetPixel32(x, y, {Byte(r), Byte(g), 128, 255});
    }
  return tex;
}

// A plain weave: threads over and under in a 16-pixel repeat.
std::unique_ptr<Texture> MakeFabric() {
  auto tex = std::make_unique<Texture>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool warpOnTop = ((x / 8) + (y / 8)) % 2 == 0;
      const float across = std::sin(static_cast<float>(warpOnTop ? y % 8 : x % 8) / 8.0f * 3.14159265f);
      const float shade = 0.72f + 0.28f * across + 0.05f * (Hash(x, y, 9) - 0.5f);
      const float r = shade * (warpOnTop ? 0.96f : 0.9f), g = shade * 0.9f, b = shade * (warpOnTop ? 0.84f : 0.92f);
      tex->SetPixel32(x, y, {Byte(r), Byte(g), Byte(b), Byte(0.55f + 0.35f * across)});
    }
  return tex;
}

// The stamp: a rounded badge with three chevrons (353 x 82, its design size).
std::unique_ptr<Texture> MakeWatermark() {
  const int W = 353, H = 82;
  auto tex = std::make_unique<Texture>(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float rx = std::max(0.0f, std::fabs(px - W * 0.5f) - (W * 0.5f - 30.0f));
      const float ry = std::max(0.0f, std::fabs(py - H * 0.5f) - (H * 0.5f - 30.0f));
      const float d = std::sqrt(rx * rx + ry * ry);
      float a = 0;
      if (d < 28.0f && d > 22.0f) a = 0.9f;  // the frame
      // Chevrons pointing right.
      const float cx = std::fmod(px - 60.0f, 90.0f), cy = std::fabs(py - H * 0.5f);
      if (px > 60.0f && px < 330.0f && cy < 26.0f && std::fabs(cx - 20.0f - cy * 0.8f) < 7.0f) a = 0.8f;
      tex->SetPixel32(x, y, {255, 255, 255, Byte(a)});
    }
  return tex;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    std::fprintf(stderr, "can't write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

bool Png(const Texture& tex, std::string& out) {
  if (tex.EncodePng(out)) return true;
  std::fprintf(stderr, "can't encode a picture\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vavu_lutgen <assets folder>\n");
    return 2;
  }
  const std::filesystem::path assets = argv[1];
  std::map<std::string, std::string> files;
  for (const auto& [name, look] : kLooks)
    if (!Png(*MakeLut(look), files[name])) return 1;
  if (!WriteFile(assets / "StreamingAssets" / "Bundle" / "lut", engine::Bundle::Pack(files))) return 1;
  const std::filesystem::path textures = assets / "Resources" / "Textures" / "Imaging";
  const std::array<std::pair<const char*, std::function<std::unique_ptr<Texture>()>>, 3> pictures{
      {{"DistortNoise.png", MakeDistortNoise}, {"Fabric.png", MakeFabric}, {"Watermark.png", MakeWatermark}}};
  for (const auto& [name, make] : pictures) {
    std::string png;
    if (!Png(*make(), png) || !WriteFile(textures / name, png)) return 1;
  }
  std::printf("wrote %zu looks and %zu textures\n", files.size(), pictures.size());
  return 0;
}
