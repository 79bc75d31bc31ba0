// Draws the door icons of the 15 body parts as 128 x 128 PNG files: a disc
// coloured by the part's slot (legs, arms, head, body, wings, fin, tail,
// shell) with the part's shape on it in its animal's colours. Shapes are
// signed distance functions, sampled 4 x 4 per pixel for smooth edges.
// With --app-icons it draws the program's icon from the same parts (eagle
// wings over cheetah legs) in the desktop's icon sizes instead.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Texture.h"

using engine::Color32;

namespace {

// Builds each icon by stacking painted layers on one canvas and saving the result as a PNG. The
// functions at the top return closures that give a signed distance, negative inside a shape, and
// Union joins them into larger shapes. Canvas samples such a closure across the pixels and blends
// a colour over what is already there, so the order of calls is the stacking order. Parts supplies
// the table of icons, each with its own draw function. For each entry main starts a fresh canvas,
// paints the background discs, calls draw, converts the pixels to bytes and writes the file.
constexpr int kSize = 128;

struct V2 {
  float x, y;
};
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float Len(V2 a) { return std::sqrt(Dot(a, a)); }

// Signed distances in icon units: the icon spans -1..1, y down.
using Sdf = std::function<float(V2)>;

Sdf Circle(V2 c, float r) {
  // Captures by copy, since the closure is called long after the parameters are gone. The other
  // shape functions do the same.
  return [=](V2 p) { return Len(p - c) - r; };
}
Sdf Ellipse(V2 c, float rx, float ry) {
  return [=](V2 p) {
    const V2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
    // This is exact on the contour but only approximate away from it, because it scales by the
    // smaller radius. Along the longer axis a grown outline therefore gets wider: with radii 0.2
    // and 0.1, a grow of 0.05 reaches 0.1 out sideways but 0.05 vertically.
    return (Len(q) - 1.0f) * std::min(rx, ry);
  };
}
Sdf Capsule(V2 a, V2 b, float r) {
  return [=](V2 p) {
    const V2 pa = p - a, ba = b - a;
    // The clamp keeps the nearest point on the segment, which gives the round ends. The points a
    // and b must differ, or this divides zero by zero.
    const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
  };
}
Sdf Box(V2 c, float hw, float hh, float round = 0) {
  return [=](V2 p) {
    // The box is shrunk by `round` here and the distance reduced by it below, so the corners
    // become round while the sides stay at hw and hh. Keep `round` no larger than the smaller half
    // size.
    const float dx = std::abs(p.x - c.x) - hw + round, dy = std::abs(p.y - c.y) - hh + round;
    return Len({std::max(dx, 0.0f), std::max(dy, 0.0f)}) + std::min(std::max(dx, dy), 0.0f) - round;
  };
}
Sdf Triangle(V2 a, V2 b, V2 c) {
  return [=](V2 p) {
    auto edge = [&](V2 e0, V2 e1) {
      const V2 e = e1 - e0, w = p - e0;
      const float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
      return Len({w.x - e.x * h, w.y - e.y * h});
    };
    // The distance to the nearest edge has no sign yet; the side tests below supply it.
    const float d = std::min({edge(a, b), edge(b, c), edge(c, a)});
    auto side = [&](V2 e0, V2 e1) { return (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x); };
    const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    // A point is inside when it lies on the same side of the three edges. Accepting both signs
    // lets callers list the corners in either direction. For the shark fin's corners the point (0,
    // 0) gives about -0.36, -0.30 and -0.21, so it is inside.
    const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    return inside ? -d : d;
  };
}
Sdf Union(std::vector<Sdf> parts) {
  return [parts = std::move(parts)](V2 p) {
    // The large start value means an empty list paints nothing.
    float d = 1e9f;
    for (auto& s : parts) d = std::min(d, s(p));
    return d;
  };
}

struct Rgba {
  float r, g, b, a = 1;
};

struct Canvas {
  explicit Canvas(int n = kSize) : size(n), px(static_cast<size_t>(n * n), Rgba{0, 0, 0, 0}) {}
  int size;
  std::vector<Rgba> px;
  // Where the shapes go: icon units are scaled by `scale` and moved by `offset`.
  float scale = 1;
  V2 offset{0, 0};

  // Paints where sdf < grow, with coverage from 16 samples per pixel; `mask` limits it.
  void Fill(const Sdf& sdf, Rgba c, float grow = 0, const Sdf& mask = nullptr) {
    const float n = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            const V2 s{((x + (sx + 0.5f) / 4) / n) * 2 - 1, ((y + (sy + 0.5f) / 4) / n) * 2 - 1};
            const V2 p{(s.x - offset.x) / scale, (s.y - offset.y) / scale};
            hits += sdf(p) < grow && (!mask || mask(p) < 0);
          }
        if (!hits) continue;
        const float a = c.a * hits / 16.0f;
        Rgba& d = px[static_cast<size_t>(y * size + x)];
        const float outA = a + d.a * (1 - a);
        if (outA <= 0) continue;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
      }
  }
  // The shape with a dark outline around it.
  void Shape(const Sdf& sdf, Rgba fill) {
    Fill(sdf, {0.12f, 0.1f, 0.12f, 1}, 0.05f);
    Fill(sdf, fill);
  }
};

enum class Slot { Body, Legs, Arms, Head, Wings, Fin, Tail, Shell };

Rgba SlotColour(Slot s) {
  switch (s) {
    case Slot::Body:
      return {0.78f, 0.8f, 0.86f};
    case Slot::Legs:
      return {0.35f, 0.62f, 0.95f};
    case Slot::Arms:
      return {1.0f, 0.62f, 0.25f};
    case Slot::Head:
      return {0.7f, 0.45f, 0.9f};
    case Slot::Wings:
      return {0.5f, 0.85f, 1.0f};
    case Slot::Fin:
      return {0.2f, 0.75f, 0.75f};
    case Slot::Tail:
      return {0.95f, 0.45f, 0.45f};
    case Slot::Shell:
      return {0.95f, 0.85f, 0.35f};
  }
  // Reached only by a value outside the enumerators.
  return {1, 1, 1};
}

struct Part {
  const char* name;
  Slot slot;
  Rgba colour;
  Rgba accent;
  // Receives its own Part as an argument, so the functions in the table need no captures and can
  // share helpers such as Legs and Arms.
  std::function<void(Canvas&, const Part&)> draw;
};

// `footScale` stretches the feet sideways only. At 1.7 the half width is 0.34 around centres at
// 0.28 either side, so the two feet meet in the middle.
void Legs(Canvas& c, const Part& p, float footScale, bool spots) {
  const Sdf legs =
      Union({Capsule({-0.22f, -0.45f}, {-0.22f, 0.35f}, 0.14f), Capsule({0.22f, -0.45f}, {0.22f, 0.35f}, 0.14f),
             Ellipse({-0.28f, 0.45f}, 0.2f * footScale, 0.1f), Ellipse({0.28f, 0.45f}, 0.2f * footScale, 0.1f),
             Box({0, -0.5f}, 0.38f, 0.1f, 0.05f)});
  c.Shape(legs, p.colour);
  if (spots)
    c.Fill(Union({Circle({-0.24f, -0.2f}, 0.05f), Circle({-0.2f, 0.1f}, 0.045f), Circle({0.24f, -0.05f}, 0.05f),
                  Circle({0.2f, 0.25f}, 0.045f), Circle({-0.25f, 0.3f}, 0.04f), Circle({0.22f, -0.32f}, 0.04f)}),
           p.accent, 0, legs);
}

// `reach` moves the elbows, not the hands: 1.0 puts them at y 0.1 and 2.4 at y 0.24, while the
// forearms still end at y 0.4. The hands are painted after the arms so that they cover the ends.
void Arms(Canvas& c, const Part& p, float reach, bool webbed) {
  const Sdf arms = Union({Capsule({-0.15f, -0.35f}, {-0.45f, 0.1f * reach}, 0.12f),
                          Capsule({-0.45f, 0.1f * reach}, {-0.4f, 0.4f}, 0.11f),
                          Capsule({0.15f, -0.35f}, {0.45f, 0.1f * reach}, 0.12f),
                          Capsule({0.45f, 0.1f * reach}, {0.4f, 0.4f}, 0.11f), Box({0, -0.38f}, 0.22f, 0.1f, 0.05f)});
  c.Shape(arms, p.colour);
  if (webbed)
    for (float s : {-1.0f, 1.0f})
      c.Shape(Union({Circle({0.4f * s, 0.52f}, 0.08f), Circle({0.28f * s, 0.48f}, 0.07f),
                     Circle({0.52f * s, 0.45f}, 0.07f)}),
              p.accent);
  else
    for (float s : {-1.0f, 1.0f}) c.Shape(Circle({0.4f * s, 0.48f}, 0.11f), p.accent);
}

// Call this after the head is painted, or the head covers the eyes. `spread` is the distance of
// each eye from the centre line.
void Eyes(Canvas& c, float y, float spread) {
  c.Fill(Union({Circle({-spread, y}, 0.07f), Circle({spread, y}, 0.07f)}), {1, 1, 1});
  c.Fill(Union({Circle({-spread, y}, 0.035f), Circle({spread, y}, 0.035f)}), {0.1f, 0.1f, 0.1f});
}

std::vector<Part> Parts() {
  const Rgba skin{0.96f, 0.78f, 0.62f}, dark{0.2f, 0.15f, 0.1f};
  return {
      {"Cheetah_Legs",
       Slot::Legs,
       {0.96f, 0.76f, 0.25f},
       dark,
       [](Canvas& c, const Part& p) { Legs(c, p, 1.0f, true); }},
      {"Crocodile_Tail",
       Slot::Tail,
       {0.3f, 0.6f, 0.25f},
       {0.2f, 0.42f, 0.16f},
       [](Canvas& c, const Part& p) {
         std::vector<Sdf> segs;
         for (int i = 0; i < 9; ++i) {
           const float t = i / 8.0f;
           // The circles shrink as they climb: t = 0 gives centre (-0.55, 0.25) and radius 0.26, t
           // = 1 gives (0.55, -0.25) and 0.04.
           segs.push_back(Circle({-0.55f + 1.1f * t, 0.25f - 0.5f * t * t}, 0.22f * (1 - t) + 0.04f));
         }
         c.Shape(Union(segs), p.colour);
         std::vector<Sdf> spikes;
         for (int i = 0; i < 5; ++i) {
           const float t = 0.1f + i * 0.17f;
           // Repeats the body's curve and radius to find its upper edge, so change both formulas
           // together. At t = 0.1 this gives x = -0.44 and y = 0.007. The spike's base sits 0.02
           // lower, within the body.
           const float x = -0.55f + 1.1f * t, y = 0.25f - 0.5f * t * t - (0.22f * (1 - t) + 0.04f);
           spikes.push_back(Triangle({x - 0.06f, y + 0.02f}, {x + 0.06f, y + 0.02f}, {x, y - 0.12f}));
         }
         c.Shape(Union(spikes), p.accent);
       }},
      {"Eagle_Wings",
       Slot::Wings,
       {0.55f, 0.36f, 0.2f},
       {0.95f, 0.95f, 0.9f},
       [](Canvas& c, const Part& p) {
         for (float s : {-1.0f, 1.0f}) {
           c.Shape(Union({Ellipse({0.38f * s, -0.05f}, 0.36f, 0.2f), Ellipse({0.45f * s, 0.15f}, 0.3f, 0.14f),
                          Ellipse({0.5f * s, 0.32f}, 0.22f, 0.1f)}),
                   p.colour);
           c.Fill(Ellipse({0.25f * s, -0.12f}, 0.18f, 0.08f), p.accent);
         }
         // Painted last to cover the inner ends of both wings.
         c.Shape(Ellipse({0, 0}, 0.1f, 0.25f), p.accent);
       }},
      {"Elephant_Head",
       Slot::Head,
       {0.62f, 0.62f, 0.7f},
       {0.85f, 0.6f, 0.65f},
       [](Canvas& c, const Part& p) {
         c.Shape(Union({Ellipse({-0.45f, -0.05f}, 0.3f, 0.38f), Ellipse({0.45f, -0.05f}, 0.3f, 0.38f)}), p.colour);
         c.Fill(Union({Ellipse({-0.45f, -0.05f}, 0.18f, 0.26f), Ellipse({0.45f, -0.05f}, 0.18f, 0.26f)}), p.accent);
         // Head and trunk share one outline, and come after the ears so that they overlap them.
         c.Shape(Union({Circle({0, -0.1f}, 0.36f), Capsule({0, 0.1f}, {0.05f, 0.6f}, 0.1f)}), p.colour);
         Eyes(c, -0.15f, 0.15f);
       }},
      {"Frog_Arms",
       Slot::Arms,
       {0.42f, 0.8f, 0.3f},
       {0.3f, 0.62f, 0.22f},
       [](Canvas& c, const Part& p) { Arms(c, p, 1.0f, true); }},
      {"Giraffe_Head",
       Slot::Head,
       {0.96f, 0.8f, 0.36f},
       {0.6f, 0.38f, 0.18f},
       [](Canvas& c, const Part& p) {
         const Sdf shape =
             Union({Box({0.05f, 0.35f}, 0.14f, 0.45f, 0.06f), Ellipse({-0.08f, -0.35f}, 0.32f, 0.2f),
                    Capsule({-0.05f, -0.5f}, {-0.1f, -0.75f}, 0.04f), Capsule({0.12f, -0.5f}, {0.15f, -0.75f}, 0.04f)});
         c.Shape(shape, p.colour);
         c.Fill(Union({Circle({0.0f, 0.1f}, 0.06f), Circle({0.12f, 0.35f}, 0.06f), Circle({-0.02f, 0.55f}, 0.06f),
                       Circle({0.12f, 0.7f}, 0.05f)}),
                p.accent, 0, shape);
         Eyes(c, -0.4f, 0.12f);
       }},
      {"Human_Arms", Slot::Arms, skin, skin, [](Canvas& c, const Part& p) { Arms(c, p, 1.0f, false); }},
      {"Human_Body",
       Slot::Body,
       {0.3f, 0.5f, 0.9f},
       skin,
       [](Canvas& c, const Part& p) {
         c.Shape(Union({Box({0, 0.1f}, 0.36f, 0.45f, 0.15f), Circle({0, -0.48f}, 0.1f)}), p.colour);
         c.Fill(Box({0, 0.5f}, 0.36f, 0.06f), {0.2f, 0.25f, 0.4f});
       }},
      {"Human_Head",
       Slot::Head,
       skin,
       {0.3f, 0.2f, 0.12f},
       [](Canvas& c, const Part& p) {
         c.Shape(Circle({0, 0.05f}, 0.45f), p.colour);
         // The ellipse is wider than the head at this height, so the mask trims it to the head's
         // curve. The mask's radius is 0.01 larger than the face, which lets the hair run slightly
         // over the outline.
         c.Fill(Ellipse({0, -0.28f}, 0.42f, 0.17f), p.accent, 0, Circle({0, 0.05f}, 0.46f));
         Eyes(c, 0.02f, 0.17f);
         c.Fill(Box({0, 0.25f}, 0.12f, 0.025f, 0.02f), {0.6f, 0.25f, 0.25f});
       }},
      {"Human_Legs", Slot::Legs, {0.25f, 0.3f, 0.55f}, skin, [](Canvas& c, const Part& p) { Legs(c, p, 1.0f, false); }},
      {"Monkey_Arms",
       Slot::Arms,
       {0.55f, 0.38f, 0.25f},
       {0.85f, 0.68f, 0.5f},
       [](Canvas& c, const Part& p) { Arms(c, p, 2.4f, false); }},
      {"Rabbit_Legs",
       Slot::Legs,
       {0.96f, 0.96f, 0.96f},
       {0.95f, 0.65f, 0.72f},
       [](Canvas& c, const Part& p) {
         Legs(c, p, 1.7f, false);
         c.Fill(Union({Ellipse({-0.3f, 0.45f}, 0.12f, 0.05f), Ellipse({0.3f, 0.45f}, 0.12f, 0.05f)}), p.accent);
       }},
      {"Rhino_Head",
       Slot::Head,
       {0.56f, 0.56f, 0.62f},
       {0.9f, 0.88f, 0.8f},
       [](Canvas& c, const Part& p) {
         c.Shape(Union({Ellipse({0, 0.05f}, 0.5f, 0.38f), Ellipse({-0.32f, -0.35f}, 0.08f, 0.14f),
                        Ellipse({0.32f, -0.35f}, 0.08f, 0.14f)}),
                 p.colour);
         c.Shape(Union({Triangle({-0.12f, -0.05f}, {0.12f, -0.05f}, {0.0f, -0.6f}),
                        Triangle({-0.07f, -0.3f}, {0.07f, -0.3f}, {0.0f, -0.72f})}),
                 p.accent);
         Eyes(c, 0.05f, 0.28f);
       }},
      {"Shark_Fin",
       Slot::Fin,
       {0.45f, 0.56f, 0.68f},
       {0.9f, 0.93f, 0.96f},
       [](Canvas& c, const Part& p) {
         // The band goes under the fin, so the fin's outline stays whole where they meet.
         c.Fill(Box({0, 0.5f}, 0.7f, 0.1f, 0.05f), {0.2f, 0.45f, 0.8f});
         c.Shape(Union({Triangle({-0.45f, 0.42f}, {0.4f, 0.42f}, {0.15f, -0.6f}), Circle({0.02f, 0.3f}, 0.12f)}),
                 p.colour);
         c.Fill(Triangle({-0.2f, 0.42f}, {0.2f, 0.42f}, {0.1f, 0.05f}), p.accent);
       }},
      {"Turtle_Shell",
       Slot::Shell,
       {0.36f, 0.56f, 0.3f},
       {0.85f, 0.78f, 0.35f},
       [](Canvas& c, const Part& p) {
         const Sdf dome = Ellipse({0, 0.05f}, 0.6f, 0.45f);
         c.Shape(dome, p.colour);
         std::vector<Sdf> lines;
         // These bars are taller than the dome, 0.5 against 0.45, and rely on the mask below to
         // end at its edge without crossing the outline.
         for (float x : {-0.3f, 0.0f, 0.3f}) lines.push_back(Box({x, 0.05f}, 0.025f, 0.5f));
         lines.push_back(Box({0, -0.12f}, 0.6f, 0.025f));
         lines.push_back(Box({0, 0.2f}, 0.6f, 0.025f));
         c.Fill(Union(lines), p.accent, 0, dome);
       }},
  };
}

bool WritePng(const Canvas& c, const std::string& path) {
  engine::Texture tex(c.size, c.size);
  for (int y = 0; y < c.size; ++y)
    for (int x = 0; x < c.size; ++x) {
      const Rgba& p = c.px[static_cast<size_t>(y * c.size + x)];
      auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      tex.SetPixel32(x, y, Color32{b(p.r), b(p.g), b(p.b), b(p.a)});
    }
  std::string png;
  std::ofstream f(path, std::ios::binary);
  if (!tex.EncodePng(png) || !f.write(png.data(), static_cast<std::streamsize>(png.size()))) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

const Part& FindPart(const std::vector<Part>& parts, const std::string& name) {
  for (const Part& p : parts)
    if (name == p.name) return p;
  return parts.front();
}

// The program's icon: a rounded tile of sky over sand with eagle wings spread
// above cheetah legs, as a runner carrying both parts.
Canvas AppIcon(int size) {
  const std::vector<Part> parts = Parts();
  Canvas c(size);
  const Sdf tile = Box({0, 0}, 0.92f, 0.92f, 0.3f);
  c.Fill(tile, {0.98f, 0.98f, 0.98f}, 0.04f);
  c.Fill(tile, {0.42f, 0.72f, 0.98f});
  c.Fill(Box({0, 0.62f}, 0.92f, 0.3f), {0.93f, 0.8f, 0.52f}, 0, tile);
  c.scale = 0.95f;
  c.offset = {0, -0.28f};
  const Part& wings = FindPart(parts, "Eagle_Wings");
  wings.draw(c, wings);
  c.scale = 0.8f;
  c.offset = {0, 0.22f};
  const Part& legs = FindPart(parts, "Cheetah_Legs");
  legs.draw(c, legs);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--app-icons") {
    // <hicolor folder>/<n>x<n>/apps/<name>.png for every size desktops look up.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
      const std::string dir = std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
      std::error_code ec;
      std::filesystem::create_directories(dir, ec);
      if (!WritePng(AppIcon(size), dir + "/org.vavuvirarudo.Run.png")) return 1;
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: %s <output folder, e.g. assets/Resources/Textures/Icons>\n"
                 "       %s --app-icons <icon theme folder, e.g. packaging/linux/icons/hicolor>\n",
                 argv[0], argv[0]);
    return 2;
  }
  for (const Part& part : Parts()) {
    Canvas c;
    const Rgba slot = SlotColour(part.slot);
    c.Fill(Circle({0, 0}, 0.96f), {1, 1, 1});
    c.Fill(Circle({0, 0}, 0.88f), slot);
    c.Fill(Circle({0, 0.1f}, 0.8f), {slot.r * 0.85f, slot.g * 0.85f, slot.b * 0.85f}, 0, Circle({0, 0}, 0.88f));
    part.draw(c, part);
    if (!WritePng(c, std::string(argv[1]) + "/" + part.name + ".png")) return 1;
  }
  return 0;
}
