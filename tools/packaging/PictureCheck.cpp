// Tells whether a screenshot shows something: it fails when the picture is
// missing, does not decode, or is (nearly) one colour, as a frame is when
// nothing was drawn or the clear colour is all there is. Prints one line:
//   <file>: <w>x<h>, <n> colours, the commonest covers <p> %
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include "engine/Texture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <picture.png>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  engine::Texture tex(1, 1);
  if (!in || !tex.LoadPng(bytes.str())) {
    std::fprintf(stderr, "%s: not a PNG picture\n", argv[1]);
    return 1;
  }
  std::unordered_map<uint32_t, int> counts;
  int commonest = 0;
  for (int y = 0; y < tex.height(); ++y)
    for (int x = 0; x < tex.width(); ++x) {
      const engine::Color32 c = tex.GetPixel32(x, y);
      const uint32_t key = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
      const int n = ++counts[key];
      if (n > commonest) commonest = n;
    }
  const double share = 100.0 * commonest / (static_cast<double>(tex.width()) * tex.height());
  std::printf("%s: %dx%d, %zu colours, the commonest covers %.1f %%\n", argv[1], tex.width(), tex.height(),
              counts.size(), share);
  // A drawn scene has shading, text and edges: many colours, none covering most of it.
  const bool blank = counts.size() < 16 || share > 90.0;
  if (blank) std::fprintf(stderr, "%s: the picture is blank\n", argv[1]);
  return blank ? 1 : 0;
}
