// Generates the tile textures of the track's boxes and walls: light grey
// detail (the materials' colours tint it) that repeats once per unit, since
// the boxes re-compute their texture coordinates from their scale.
//   vavu_track_tiles <assets folder>
// Also the soft cloud puff of the sky (white with an alpha rim).
// Fixed formulas only, so regenerating is byte-identical.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/Texture.h"

namespace {

using engine::Texture;
constexpr int N = 64;

float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::unique_ptr<Texture> Make(const std::function<float(int, int)>& value) {
  auto tex = std::make_unique<Texture>(N, N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const uint8_t v = Byte(value(x, y));
      tex->SetPixel32(x, y, {v, v, v, 255});
    }
  return tex;
}

// Sand: fine grain with a soft seam where the tiles meet.
float Sand(int x, int y) {
  const int edge = std::min({x, y, N - 1 - x, N - 1 - y});
  const float seam = edge == 0 ? 0.9f : edge == 1 ? 0.95f : 1.0f;
  return (0.9f + 0.1f * Hash(x, y, 1) - 0.04f * Hash(x / 4, y / 4, 2)) * seam;
}

// Rails: diagonal bands.
float Rail(int x, int y) { return ((x + y) / 8) % 2 == 0 ? 1.0f : 0.86f + 0.03f * Hash(x, y, 3); }

// Walls: two courses of blocks with mortar lines.
float Blocks(int x, int y) {
  const int row = y / (N / 2);
  const int bx = (x + (row % 2) * (N / 4)) % (N / 2), by = y % (N / 2);
  if (bx < 2 || by < 2) return 0.72f;
  return 0.9f + 0.08f * Hash(x / 3, y / 3, 4 + row);
}

// Rock: stones of a tiling cell pattern (the nearest of one point per cell,
// wrapping at the edges) with dark cracks between them and a grain on each.
float Rock(int x, int y) {
  constexpr int kCells = 4, kCell = N / kCells;
  float best = 1e9f, second = 1e9f;
  int bestId = 0;
  for (int cy = -1; cy <= kCells; ++cy)
    for (int cx = -1; cx <= kCells; ++cx) {
      const int wx = (cx + kCells) % kCells, wy = (cy + kCells) % kCells;
      const float px = (static_cast<float>(cx) + 0.2f + 0.6f * Hash(wx, wy, 5)) * kCell;
      const float py = (static_cast<float>(cy) + 0.2f + 0.6f * Hash(wx, wy, 6)) * kCell;
      const float d = std::hypot(static_cast<float>(x) + 0.5f - px, static_cast<float>(y) + 0.5f - py);
      if (d < best) {
        second = best;
        best = d;
        bestId = wy * kCells + wx;
      } else if (d < second) {
        second = d;
      }
    }
  const float crack = std::clamp((second - best) / 2.5f, 0.0f, 1.0f);
  const float stone = 0.8f + 0.14f * Hash(bestId, 0, 7) + 0.06f * Hash(x / 2, y / 2, 8);
  // Lit from above: a stone is brighter toward its upper rim.
  const float shade = 0.94f + 0.06f * std::clamp((best - 3.0f) / 10.0f, 0.0f, 1.0f);
  return (0.45f + 0.55f * crack) * stone * shade;
}

// Water: soft blotches of smooth noise on a fine shimmer, so a pool shows no
// regular grid; it repeats only every few units on the stretched surface.
float Water(int x, int y) {
  auto smooth = [](int xx, int yy, int cell, int seed) {
    const int cells = N / cell;
    const float fx = static_cast<float>(xx) / static_cast<float>(cell),
                fy = static_cast<float>(yy) / static_cast<float>(cell);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto h = [&](int a, int b) { return Hash(a % cells, b % cells, seed); };
    const float top = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * sx;
    const float bottom = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
  };
  const float n = 0.55f * smooth(x, y, 16, 9) + 0.3f * smooth(x, y, 8, 10) + 0.15f * smooth(x, y, 4, 11);
  // Bright threads where the noise crosses the middle, like light on small waves.
  const float thread = std::max(0.0f, 1.0f - std::abs(n - 0.5f) * 14.0f);
  return 0.84f + 0.1f * n + 0.12f * thread;
}

// Pads: one cushion per face (the boxes keep their own coordinates), bright
// in the middle and rounding off darker toward the seams.
float Pad(int x, int y) {
  const float u = (static_cast<float>(x) + 0.5f) / N, v = (static_cast<float>(y) + 0.5f) / N;
  const float edge = std::min({u, v, 1.0f - u, 1.0f - v});
  const float k = std::clamp(edge / 0.22f, 0.0f, 1.0f);
  return 0.62f + 0.38f * std::sqrt(k * (2.0f - k)) - 0.03f * Hash(x / 2, y / 2, 12);
}

// A cloud puff: white lobes with soft rims on a clear ground, a little
// greyer toward the flat underside, for camera-facing quads in the sky.
std::unique_ptr<Texture> CloudPuff() {
  constexpr int W = 128, H = 64;
  auto tex = std::make_unique<Texture>(W, H);
  // Lobes as (centre x, centre y, radius) in texels, y counted from the top.
  const float lobes[][3] = {{34, 40, 20}, {58, 30, 25}, {84, 34, 22}, {104, 42, 16}, {20, 46, 13}, {66, 44, 20}};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      float a = 0.0f;
      for (const auto& l : lobes) {
        const float d = std::hypot(fx - l[0], fy - l[1]) / l[2];
        const float k = std::clamp((1.0f - d) / 0.45f, 0.0f, 1.0f);
        a = std::max(a, k * k * (3.0f - 2.0f * k));
      }
      // The flat base fades out too, so no straight edge shows.
      a *= std::clamp((static_cast<float>(H) - 4.0f - fy) / 10.0f, 0.0f, 1.0f);
      const float shade = 1.0f - 0.14f * std::clamp((fy - 24.0f) / 36.0f, 0.0f, 1.0f);
      const uint8_t v = Byte(shade), b = Byte(shade + 0.03f);
      tex->SetPixel32(x, y, {v, v, b, Byte(a)});
    }
  return tex;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vavu_track_tiles <assets folder>\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Resources" / "Textures" / "Track";
  std::filesystem::create_directories(dir);
  const std::pair<const char*, float (*)(int, int)> tiles[] = {{"SandTile.png", Sand},    {"RailTile.png", Rail},
                                                               {"BlockTile.png", Blocks}, {"RockTile.png", Rock},
                                                               {"WaterTile.png", Water},  {"PadTile.png", Pad}};
  for (const auto& [name, fn] : tiles) {
    std::string png;
    if (!Make(fn)->EncodePng(png)) return 1;
    std::ofstream f(dir / name, std::ios::binary);
    if (!f.write(png.data(), static_cast<std::streamsize>(png.size()))) return 1;
  }
  std::string png;
  if (!CloudPuff()->EncodePng(png)) return 1;
  std::ofstream f(dir / "CloudPuff.png", std::ios::binary);
  if (!f.write(png.data(), static_cast<std::streamsize>(png.size()))) return 1;
  std::printf("wrote %zu tiles and a cloud puff\n", std::size(tiles));
  return 0;
}
