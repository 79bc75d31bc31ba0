// The fifteen body parts. Every part shares the socket names of the human
// body, so any set of parts assembles: legs lead (the body's "Hips" follows
// the legs' hip bone), arms, head, tail and back pieces follow the body's
// sockets, wings sit on "SocketSpine". Heights are in metres on a runner about
// 1.8 m tall facing +z; "_L" bones are on +x.

#include <cmath>

#include "PartGen.h"

namespace partgen {
namespace {

using engine::Color32;
using engine::Texture;

constexpr float kHips = 0.95f;
// Socket heights of the human body at bind, which the other parts are built to meet.
constexpr float kArmY = kHips + 0.18f + 0.22f + 0.18f;    // SocketArm_L/R
constexpr float kNeckY = kHips + 0.18f + 0.22f + 0.28f;   // SocketNeck
constexpr float kSpineY = kHips + 0.18f + 0.22f + 0.08f;  // SocketSpine
constexpr float kSpineZ = -0.15f;
constexpr float kTailY = kHips - 0.05f;
constexpr float kTailZ = -0.14f;

const Color kWhite = Color::White();
// The human parts' vertex colour: under the skin texture it gives a tan that
// stays skin-coloured in full light instead of washing out to white.
const Color kSkinShade(0.93f, 0.82f, 0.74f);

Vector3 V(float x, float y, float z) { return {x, y, z}; }

// --- painting -------------------------------------------------------------------

uint32_t Rand(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}
Color32 C(float r, float g, float b) { return engine::ToColor32(Color(r, g, b, 1)); }
void Fill(Texture& t, Color32 c, int noise, uint32_t seed) {
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      const int n = noise ? static_cast<int>(Rand(seed) % static_cast<uint32_t>(2 * noise + 1)) - noise : 0;
      auto ch = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v + n, 0, 255)); };
      t.SetPixel32(x, y, {ch(c.r), ch(c.g), ch(c.b), 255});
    }
}
// Round spots at random places (wrapping, so the pattern tiles).
void Spots(Texture& t, Color32 c, int count, int rMin, int rMax, uint32_t seed) {
  for (int i = 0; i < count; ++i) {
    const int cx = static_cast<int>(Rand(seed) % 64), cy = static_cast<int>(Rand(seed) % 64);
    const int r = rMin + static_cast<int>(Rand(seed) % static_cast<uint32_t>(rMax - rMin + 1));
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= r * r) t.SetPixel32((cx + dx + 64) % 64, (cy + dy + 64) % 64, c);
  }
}
void Stripes(Texture& t, Color32 c, int period, int width, bool horizontal) {
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (((horizontal ? y : x) % period) < width) t.SetPixel32(x, y, c);
}
// Irregular plates: each texel takes the colour of its nearest seed; borders are drawn dark.
void Plates(Texture& t, Color32 fill, Color32 border, int cells, uint32_t seed) {
  std::vector<std::pair<int, int>> pts;
  for (int i = 0; i < cells; ++i) pts.emplace_back(Rand(seed) % 64, Rand(seed) % 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int best = 1 << 30, second = 1 << 30;
      for (auto [px, py] : pts)
        for (int oy = -64; oy <= 64; oy += 64)
          for (int ox = -64; ox <= 64; ox += 64) {
            const int d = (x - px - ox) * (x - px - ox) + (y - py - oy) * (y - py - oy);
            if (d < best) {
              second = best;
              best = d;
            } else if (d < second) {
              second = d;
            }
          }
      t.SetPixel32(x, y,
                   std::sqrt(static_cast<float>(second)) - std::sqrt(static_cast<float>(best)) < 1.6f ? border : fill);
    }
}

// Shaggy fur: short dark and light strands running down the piece, so a plain
// brown limb reads as furry even from afar.
void Fur(Texture& t, Color32 dark, Color32 light, uint32_t seed) {
  for (int i = 0; i < 220; ++i) {
    const int x = static_cast<int>(Rand(seed) % 64), y = static_cast<int>(Rand(seed) % 64);
    const int len = 3 + static_cast<int>(Rand(seed) % 5);
    const Color32 c = (Rand(seed) % 3) ? dark : light;
    for (int k = 0; k < len; ++k) t.SetPixel32((x + k / 3) % 64, (y + k) % 64, c);
  }
}

// Feathers on a round piece: a dark shaft down the middle of each face
// (u = 0.25 and 0.75 on a lathe) and fine barbs slanting away from it.
void Feathers(Texture& t, Color32 shaft, Color32 barb) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int dx = std::min(std::abs(x - 16), std::abs(x - 48));
      if (dx <= 1)
        t.SetPixel32(x, y, shaft);
      else if ((y + dx) % 5 == 0)
        t.SetPixel32(x, y, barb);
    }
}

PieceDef Plain(Shape shape, int bone, Vector3 center, Vector3 size, Vector3 euler, Color color) {
  PieceDef piece{shape, bone, center, size, euler, color};
  piece.plain = true;
  return piece;
}

// --- clips -------------------------------------------------------------------

WaveDef Rot(const std::string& bone, Vector3 base, Vector3 amp = V(0, 0, 0), float phase = 0, int cycles = 1) {
  return WaveDef{bone, false, base, amp, phase, cycles, false};
}
WaveDef Pos(const std::string& bone, Vector3 base, Vector3 amp = V(0, 0, 0), float phase = 0, int cycles = 1,
            bool absolute = false) {
  return WaveDef{bone, true, base, amp, phase, cycles, absolute};
}
constexpr float kPi = 3.14159265f;

// --- legs -------------------------------------------------------------------

struct LegLook {
  std::string name, hip;
  float hipY = kHips;  // long legs lift the whole runner: the body rides on the hip bone
  float thigh = 0.42f, shin = 0.42f, thighWidth = 0.17f, shinWidth = 0.14f;
  Vector3 foot{0.14f, 0.09f, 0.26f};
  Shape thighShape = Shape::Capsule;
  Color color = kWhite;
  Color footColor = kWhite;
  bool plainFeet = false;
  std::function<void(Texture&)> paint;
};

PartDef Legs(const LegLook& l) {
  PartDef p;
  p.name = l.name;
  p.partType = "LEGS";
  p.syncerType = "AnmPartJointsSyncer";
  // The legs follow nothing; their joint info names the hip bone the body follows.
  if (l.hip != "Hips") p.remapping = l.hip + "-Hips";
  const float hy = l.hipY;
  p.bones = {{l.hip, -1, V(0, hy, 0)},        {"Thigh_L", 0, V(0.12f, -0.06f, 0)},  {"Shin_L", 1, V(0, -l.thigh, 0)},
             {"Foot_L", 2, V(0, -l.shin, 0)}, {"Thigh_R", 0, V(-0.12f, -0.06f, 0)}, {"Shin_R", 4, V(0, -l.thigh, 0)},
             {"Foot_R", 5, V(0, -l.shin, 0)}};
  p.pieces.push_back({Shape::RoundBox, 0, V(0, -0.03f, 0), V(0.38f, 0.2f, 0.25f), V(0, 0, 0), l.color});
  for (int side = 0; side < 2; ++side) {
    const int b = 1 + side * 3;
    PieceDef thigh{l.thighShape,
                   b,
                   V(0, -l.thigh / 2, 0),
                   V(l.thighWidth, l.thigh + l.thighWidth * 0.5f, l.thighWidth * 1.1f),
                   V(0, 0, 0),
                   l.color};
    thigh.taper = 0.75f;
    p.pieces.push_back(thigh);
    PieceDef shin{Shape::Capsule,       b + 1,
                  V(0, -l.shin / 2, 0), V(l.shinWidth, l.shin + l.shinWidth * 0.5f, l.shinWidth),
                  V(0, 0, 0),           l.color};
    shin.taper = 1.3f;  // a slim ankle under a round calf
    p.pieces.push_back(shin);
    PieceDef foot{Shape::Ellipsoid, b + 2, V(0, -l.foot.y / 2, l.foot.z * 0.3f), l.foot, V(0, 0, 0), l.footColor};
    foot.plain = l.plainFeet;
    p.pieces.push_back(foot);
  }
  const std::string h = l.hip;
  p.clips["Idle"] = {2.0f, {Pos(h, V(0, hy, 0), V(0, 0.01f, 0))}};
  p.clips["Run"] = {0.6f,
                    {Pos(h, V(0, hy - 0.02f, 0), V(0, 0.05f, 0), 0, 2, true), Rot("Thigh_L", V(0, 0, 0), V(38, 0, 0)),
                     Rot("Thigh_R", V(0, 0, 0), V(-38, 0, 0)), Rot("Shin_L", V(30, 0, 0), V(28, 0, 0), kPi / 2),
                     Rot("Shin_R", V(30, 0, 0), V(-28, 0, 0), kPi / 2)}};
  // Swimming and flying lay the body flat: the hips pitch forward and the others follow them.
  // A swimmer lies level with the chest at the surface, the legs sloping down
  // to kick under the water: the back, the head and the strokes break it.
  p.clips["Swim"] = {
      1.2f,
      {Pos(h, V(0, 0.5f, 0), V(0, 0.02f, 0), 0, 2), Rot(h, V(90, 0, 0), V(0, 0, 4), 0, 1),
       Rot("Thigh_L", V(-20, 0, 0), V(12, 0, 0), 0, 3), Rot("Thigh_R", V(-20, 0, 0), V(-12, 0, 0), 0, 3),
       Rot("Shin_L", V(6, 0, 0), V(6, 0, 0), kPi / 2, 3), Rot("Shin_R", V(6, 0, 0), V(-6, 0, 0), kPi / 2, 3)}};
  p.clips["Climb"] = {
      0.8f,
      {Pos(h, V(0, hy, 0), V(0, 0.04f, 0), 0, 2, true), Rot("Thigh_L", V(-45, 0, 0), V(30, 0, 0)),
       Rot("Thigh_R", V(-45, 0, 0), V(-30, 0, 0)), Rot("Shin_L", V(70, 0, 0)), Rot("Shin_R", V(70, 0, 0))}};
  // A flyer rises over the deck, high above its shadow, and bobs with each beat.
  p.clips["Fly"] = {0.6f,
                    {Pos(h, V(0, 2.1f, 0), V(0, 0.12f, 0), kPi), Rot(h, V(72, 0, 0), V(4, 0, 0), kPi),
                     Rot("Thigh_L", V(5, 0, 0), V(8, 0, 0)), Rot("Thigh_R", V(5, 0, 0), V(-8, 0, 0)),
                     Rot("Shin_L", V(15, 0, 0)), Rot("Shin_R", V(15, 0, 0))}};
  p.clips["Boxing"] = {0.5f,
                       {Pos(h, V(0, hy - 0.06f, 0), V(0, 0.03f, 0), 0, 1, true), Rot(h, V(0, 0, 0), V(0, 0, 3)),
                        Rot("Thigh_L", V(-15, 0, 6)), Rot("Thigh_R", V(15, 0, -6)), Rot("Shin_L", V(20, 0, 0)),
                        Rot("Shin_R", V(10, 0, 0))}};
  p.paint = l.paint;
  return p;
}

// --- arms -------------------------------------------------------------------

struct ArmLook {
  std::string name;
  float upper = 0.3f, lower = 0.28f, width = 0.12f;
  Vector3 hand{0.12f, 0.14f, 0.12f};
  Color color = kWhite;
  Color handColor = kWhite;
  bool plainHands = false;
  // Webbed hands: three spread fingers with round pads and a web between them.
  bool webbed = false;
  // Long curled fingers and a thumb under a plain palm (a climber's grip).
  bool fingers = false;
  std::function<void(Texture&)> paint;
};

PartDef Arms(const ArmLook& a) {
  PartDef p;
  p.name = a.name;
  p.partType = "ARMS";
  p.syncerType = "AnmPartJointsSyncer";
  p.buoys = {"SocketArm_L", "SocketArm_R"};
  p.bones = {{"SocketArm_L", -1, V(0.25f, kArmY, 0)},  {"UpperArm_L", 0, V(0.04f, 0, 0)},
             {"LowerArm_L", 1, V(0, -a.upper, 0)},     {"Hand_L", 2, V(0, -a.lower, 0)},
             {"SocketArm_R", -1, V(-0.25f, kArmY, 0)}, {"UpperArm_R", 4, V(-0.04f, 0, 0)},
             {"LowerArm_R", 5, V(0, -a.upper, 0)},     {"Hand_R", 6, V(0, -a.lower, 0)}};
  for (int side = 0; side < 2; ++side) {
    const int b = side * 4;
    const float sx = side == 0 ? 1.0f : -1.0f;
    p.pieces.push_back({Shape::Ellipsoid, b, V(0.02f * sx, 0, 0), V(0.17f, 0.16f, 0.17f), V(0, 0, 0), a.color});
    PieceDef upper{Shape::Capsule, b + 1,  V(0, -a.upper / 2, 0), V(a.width, a.upper + a.width * 0.5f, a.width),
                   V(0, 0, 0),     a.color};
    upper.taper = 1.15f;
    p.pieces.push_back(upper);
    PieceDef lower{
        Shape::Capsule, b + 2,  V(0, -a.lower / 2, 0), V(a.width * 0.85f, a.lower + a.width * 0.4f, a.width * 0.85f),
        V(0, 0, 0),     a.color};
    lower.taper = 1.2f;
    p.pieces.push_back(lower);
    if (a.fingers) {
      // A tuft of fur at the wrist in the arm's own pattern, a pale palm, four
      // long curled fingers and a thumb turned in.
      p.pieces.push_back({Shape::Ellipsoid, b + 2, V(0, -a.lower + 0.02f, 0), V(a.width * 1.35f, 0.1f, a.width * 1.35f),
                          V(0, 0, 0), a.color});
      p.pieces.push_back(
          Plain(Shape::RoundBox, b + 3, V(0, -0.06f, 0.01f), V(0.07f, 0.13f, 0.13f), V(0, 0, 0), a.handColor));
      for (int f = 0; f < 4; ++f)
        p.pieces.push_back(Plain(Shape::Capsule, b + 3, V(0, -0.17f, -0.045f + 0.03f * static_cast<float>(f)),
                                 V(0.035f, 0.12f, 0.035f), V(18, 0, 0), a.handColor));
      p.pieces.push_back(Plain(Shape::Capsule, b + 3, V(-0.03f * sx, -0.08f, 0.07f), V(0.035f, 0.09f, 0.035f),
                               V(-35, 0, 0), a.handColor));
      continue;
    }
    if (!a.webbed) {
      PieceDef hand{Shape::Ellipsoid, b + 3, V(0, -a.hand.y / 2, 0), a.hand, V(0, 0, 0), a.handColor};
      hand.plain = a.plainHands;
      p.pieces.push_back(hand);
      continue;
    }
    // The web lies in the hand's y-z plane (palm toward the body), the fingers fan out under it.
    const Color pad(0.85f, 1.0f, 0.45f);
    PieceDef web{Shape::Ellipsoid, b + 3, V(0, -0.1f, 0.01f), V(0.035f, 0.2f, 0.24f), V(0, 0, 0), a.handColor};
    p.pieces.push_back(web);
    for (int f = -1; f <= 1; ++f) {
      const float ang = 32.0f * static_cast<float>(f);
      const float rad = ang * kPi / 180.0f;
      const float len = 0.2f;
      p.pieces.push_back({Shape::Capsule, b + 3, V(0, -0.02f - std::cos(rad) * len / 2, std::sin(rad) * len / 2),
                          V(0.04f, len, 0.04f), V(-ang, 0, 0), a.color});
      PieceDef tip{Shape::Ellipsoid,       b + 3,      V(0, -0.02f - std::cos(rad) * len, std::sin(rad) * len),
                   V(0.06f, 0.05f, 0.06f), V(0, 0, 0), pad};
      tip.plain = true;
      p.pieces.push_back(tip);
    }
  }
  p.clips["Idle"] = {2.0f, {Rot("UpperArm_L", V(0, 0, 6), V(3, 0, 0)), Rot("UpperArm_R", V(0, 0, -6), V(-3, 0, 0))}};
  p.clips["Run"] = {0.6f,
                    {Rot("UpperArm_L", V(0, 0, 8), V(-35, 0, 0)), Rot("UpperArm_R", V(0, 0, -8), V(35, 0, 0)),
                     Rot("LowerArm_L", V(-45, 0, 0)), Rot("LowerArm_R", V(-45, 0, 0))}};
  // A crawl stroke: each arm turns a full circle, the two half a turn apart.
  WaveDef strokeL = Rot("UpperArm_L", V(0, 0, 10), V(0, 0, 0));
  WaveDef strokeR = Rot("UpperArm_R", V(0, 0, -10), V(0, 0, 0));
  ClipDef swim{1.2f, {}};
  {
    // Built as keys of a rotating angle rather than a sine: a base that the generator sweeps.
    for (int i = 0; i < 2; ++i) {
      WaveDef w = i == 0 ? strokeL : strokeR;
      w.amplitude = V(-170, 0, 0);
      w.base = V(-170, 0, w.base.z);
      w.phase = i == 0 ? -kPi / 2 : kPi / 2;
      swim.waves.push_back(w);
    }
    swim.waves.push_back(Rot("LowerArm_L", V(-10, 0, 0)));
    swim.waves.push_back(Rot("LowerArm_R", V(-10, 0, 0)));
  }
  p.clips["Swim"] = swim;
  p.clips["Climb"] = {0.8f,
                      {Rot("UpperArm_L", V(-155, 0, 10), V(25, 0, 0)), Rot("UpperArm_R", V(-155, 0, -10), V(-25, 0, 0)),
                       Rot("LowerArm_L", V(-25, 0, 0), V(15, 0, 0)), Rot("LowerArm_R", V(-25, 0, 0), V(-15, 0, 0))}};
  // Flying, the wings do the work: the arms lie along the flanks, pointing
  // back toward the feet of the flat body, under the spread wings.
  p.clips["Fly"] = {1.0f,
                    {Rot("UpperArm_L", V(12, 0, 3), V(2, 0, 0)), Rot("UpperArm_R", V(12, 0, -3), V(-2, 0, 0)),
                     Rot("LowerArm_L", V(-8, 0, 0)), Rot("LowerArm_R", V(-8, 0, 0))}};
  // Jabs, left and right in turn: the punching arm reaches straight out at
  // the blocks while the other comes back to guard the chin.
  p.clips["Boxing"] = {0.5f,
                       {Rot("UpperArm_L", V(-78, 0, 12), V(-14, 0, 6)), Rot("UpperArm_R", V(-78, 0, -12), V(14, 0, 6)),
                        Rot("LowerArm_L", V(-60, 0, 0), V(58, 0, 0)), Rot("LowerArm_R", V(-60, 0, 0), V(-58, 0, 0))}};
  p.paint = a.paint;
  return p;
}

// --- heads -------------------------------------------------------------------

PartDef HeadBase(const std::string& name) {
  PartDef p;
  p.name = name;
  p.partType = "HEAD";
  p.syncerType = "AnmPartJointsSyncer";
  p.buoys = {"SocketNeck"};
  p.bones = {{"SocketNeck", -1, V(0, kNeckY, 0)}, {"Neck", 0, V(0, 0, 0)}, {"Head", 1, V(0, 0.14f, 0)}};
  p.clips["Idle"] = {2.0f, {Rot("Head", V(0, 0, 0), V(0, 12, 0))}};
  p.clips["Run"] = {0.6f, {Rot("Head", V(-4, 0, 0), V(4, 0, 0), 0, 2)}};
  // The body lies flat when swimming and flying; the neck lifts the face to look ahead.
  p.clips["Swim"] = {1.2f, {Rot("Neck", V(-65, 0, 0)), Rot("Head", V(0, 0, 0), V(0, 6, 0))}};
  p.clips["Climb"] = {0.8f, {Rot("Head", V(-22, 0, 0), V(0, 4, 0))}};
  p.clips["Fly"] = {1.0f, {Rot("Neck", V(-60, 0, 0)), Rot("Head", V(0, 0, 0), V(3, 0, 0))}};
  p.clips["Boxing"] = {0.5f, {Rot("Head", V(12, 0, 0), V(0, 6, 0))}};
  return p;
}

// Eyes that read from afar: a white ball with a dark pupil toward the front.
void AddEyes(PartDef& p, int bone, float y, float z, float spread, float size) {
  const Color white(0.98f, 0.98f, 0.96f), dark(0.06f, 0.06f, 0.08f);
  for (float sx : {1.0f, -1.0f}) {
    PieceDef eye{Shape::Ellipsoid, bone, V(spread * sx, y, z), V(size, size, size), V(0, 0, 0), white};
    eye.plain = true;
    p.pieces.push_back(eye);
    PieceDef pupil{
        Shape::Ellipsoid, bone, V(spread * sx * 1.04f, y, z + size * 0.38f), V(size * 0.55f, size * 0.6f, size * 0.4f),
        V(0, 0, 0),       dark};
    pupil.plain = true;
    p.pieces.push_back(pupil);
  }
}

PieceDef Tapered(int bone, Vector3 center, Vector3 size, Vector3 euler, float taper, Color color = kWhite) {
  PieceDef piece{Shape::Capsule, bone, center, size, euler, color};
  piece.taper = taper;
  return piece;
}

}  // namespace

std::vector<PartDef> AllParts() {
  std::vector<PartDef> parts;
  const Color ivory(0.96f, 0.93f, 0.84f);

  // --- the human body: the torso with every socket ---
  {
    PartDef p;
    p.name = "Human_Body";
    p.partType = "BODY";
    p.syncerType = "BodyJointsSyncer";
    p.buoys = {"Hips"};
    p.syncerExtra = R"("arrJoint2Legs":["Hips"])";
    p.bones = {{"Hips", -1, V(0, kHips, 0)},
               {"Spine", 0, V(0, 0.18f, 0)},
               {"Chest", 1, V(0, 0.22f, 0)},
               {"SocketNeck", 2, V(0, 0.28f, 0)},
               {"SocketArm_L", 2, V(0.25f, 0.18f, 0)},
               {"SocketArm_R", 2, V(-0.25f, 0.18f, 0)},
               {"SocketSpine", 2, V(0, 0.08f, kSpineZ)},
               {"SocketTail", 0, V(0, -0.05f, kTailZ)}};
    // Rounded blocks that overlap where the spine bends, so no gap opens in a turn.
    p.pieces = {{Shape::RoundBox, 0, V(0, 0.04f, 0), V(0.42f, 0.24f, 0.27f), V(0, 0, 0), kSkinShade},
                {Shape::RoundBox, 1, V(0, 0.1f, 0), V(0.39f, 0.3f, 0.25f), V(0, 0, 0), kSkinShade},
                {Shape::RoundBox, 2, V(0, 0.12f, 0), V(0.52f, 0.34f, 0.3f), V(0, 0, 0), kSkinShade}};
    p.clips["Idle"] = {2.0f, {Rot("Spine", V(0, 0, 0), V(2, 0, 0))}};
    p.clips["Run"] = {0.6f, {Rot("Spine", V(8, 0, 0), V(0, 6, 0)), Rot("Chest", V(0, 0, 0), V(0, -6, 0))}};
    p.clips["Swim"] = {1.2f, {Rot("Spine", V(0, 0, 0), V(0, 10, 0))}};
    p.clips["Climb"] = {0.8f, {Rot("Spine", V(-5, 0, 0), V(0, 5, 0))}};
    p.clips["Fly"] = {1.0f, {Rot("Spine", V(5, 0, 0), V(2, 0, 0))}};
    p.clips["Boxing"] = {0.5f, {Rot("Spine", V(10, 0, 0)), Rot("Chest", V(0, 0, 0), V(0, 20, 0))}};
    p.paint = [](Texture& t) { Fill(t, C(0.96f, 0.78f, 0.62f), 4, 7); };
    parts.push_back(p);
  }

  // --- legs ---
  {
    LegLook l;
    l.name = "Human_Legs";
    l.hip = "Hips";
    l.color = kSkinShade;
    l.footColor = Color(0.35f, 0.3f, 0.28f);  // shoes
    l.plainFeet = true;
    l.paint = [](Texture& t) { Fill(t, C(0.96f, 0.78f, 0.62f), 4, 11); };
    parts.push_back(Legs(l));
  }
  {
    LegLook l;
    l.name = "Cheetah_Legs";
    l.hip = "Pelvis";
    l.thighWidth = 0.16f;
    l.shinWidth = 0.1f;
    l.foot = V(0.13f, 0.08f, 0.22f);
    l.paint = [](Texture& t) {
      Fill(t, C(0.98f, 0.74f, 0.16f), 6, 3);
      // Big dark spots (about 9 cm across on the runner), so they read from the camera.
      Spots(t, C(0.12f, 0.08f, 0.04f), 11, 5, 7, 99);
    };
    parts.push_back(Legs(l));
  }
  {
    LegLook l;
    l.name = "Rabbit_Legs";
    l.hip = "Pelvis";
    l.hipY = kHips + 0.2f;
    l.thigh = 0.48f;
    l.shin = 0.52f;
    l.thighWidth = 0.26f;
    l.shinWidth = 0.12f;
    l.foot = V(0.16f, 0.1f, 0.5f);
    l.thighShape = Shape::Ellipsoid;
    l.footColor = Color(1.0f, 0.9f, 0.9f);
    l.paint = [](Texture& t) {
      Fill(t, C(0.97f, 0.96f, 0.95f), 5, 5);
      Stripes(t, C(0.88f, 0.87f, 0.86f), 6, 1, false);
    };
    parts.push_back(Legs(l));
  }

  // --- arms ---
  {
    ArmLook a;
    a.name = "Human_Arms";
    a.color = a.handColor = kSkinShade;
    a.paint = [](Texture& t) { Fill(t, C(0.96f, 0.78f, 0.62f), 4, 13); };
    parts.push_back(Arms(a));
  }
  {
    ArmLook a;
    a.name = "Frog_Arms";
    a.width = 0.11f;
    a.webbed = true;
    a.handColor = Color(0.8f, 1.0f, 0.7f);
    a.paint = [](Texture& t) {
      Fill(t, C(0.3f, 0.85f, 0.2f), 6, 17);
      Spots(t, C(0.16f, 0.55f, 0.12f), 9, 3, 5, 5);
    };
    parts.push_back(Arms(a));
  }
  {
    ArmLook a;
    a.name = "Monkey_Arms";
    a.upper = 0.42f;
    a.lower = 0.4f;
    a.width = 0.11f;
    a.width = 0.14f;
    a.hand = V(0.17f, 0.21f, 0.15f);
    a.handColor = Color(0.95f, 0.78f, 0.58f);
    a.plainHands = true;
    a.fingers = true;
    a.paint = [](Texture& t) {
      Fill(t, C(0.55f, 0.34f, 0.16f), 10, 19);
      Fur(t, C(0.36f, 0.2f, 0.09f), C(0.72f, 0.5f, 0.28f), 71);
    };
    parts.push_back(Arms(a));
  }

  // --- heads ---
  {
    PartDef p = HeadBase("Human_Head");
    const Color hair(0.3f, 0.2f, 0.12f);
    p.pieces = {
        Tapered(1, V(0, 0.07f, 0), V(0.12f, 0.18f, 0.12f), V(0, 0, 0), 1.0f, kSkinShade),
        {Shape::Ellipsoid, 2, V(0, 0.14f, 0), V(0.28f, 0.32f, 0.29f), V(0, 0, 0), kSkinShade},
        {Shape::Ellipsoid, 2, V(0, 0.12f, 0.145f), V(0.05f, 0.07f, 0.05f), V(0, 0, 0), kSkinShade},
        {Shape::Ellipsoid, 2, V(0.14f, 0.13f, 0), V(0.04f, 0.08f, 0.06f), V(0, 0, 0), kSkinShade},
        {Shape::Ellipsoid, 2, V(-0.14f, 0.13f, 0), V(0.04f, 0.08f, 0.06f), V(0, 0, 0), kSkinShade},
        Plain(Shape::Ellipsoid, 2, V(0, 0.2f, -0.02f), V(0.3f, 0.24f, 0.31f), V(-12, 0, 0), hair),
        // A smile, rosy cheeks and brows in the hair's colour: a face, not a mannequin.
        Plain(Shape::Ellipsoid, 2, V(0, 0.065f, 0.128f), V(0.09f, 0.03f, 0.03f), V(0, 0, 0), Color(0.6f, 0.16f, 0.14f)),
        Plain(Shape::Ellipsoid, 2, V(0.085f, 0.1f, 0.11f), V(0.05f, 0.035f, 0.03f), V(0, 0, 0),
              Color(0.98f, 0.58f, 0.52f)),
        Plain(Shape::Ellipsoid, 2, V(-0.085f, 0.1f, 0.11f), V(0.05f, 0.035f, 0.03f), V(0, 0, 0),
              Color(0.98f, 0.58f, 0.52f)),
        Plain(Shape::Ellipsoid, 2, V(0.065f, 0.225f, 0.125f), V(0.07f, 0.022f, 0.03f), V(0, 0, -10), hair),
        Plain(Shape::Ellipsoid, 2, V(-0.065f, 0.225f, 0.125f), V(0.07f, 0.022f, 0.03f), V(0, 0, 10), hair)};
    AddEyes(p, 2, 0.17f, 0.12f, 0.065f, 0.065f);
    p.paint = [](Texture& t) { Fill(t, C(0.96f, 0.78f, 0.62f), 4, 23); };
    parts.push_back(p);
  }
  {
    PartDef p = HeadBase("Rhino_Head");
    p.bones.push_back({"Horn", 2, V(0, 0.15f, 0.36f), V(-25, 0, 0)});
    p.pieces = {Tapered(1, V(0, 0.07f, 0), V(0.22f, 0.2f, 0.22f), V(0, 0, 0), 1.0f),
                {Shape::Ellipsoid, 2, V(0, 0.12f, 0.06f), V(0.36f, 0.32f, 0.46f), V(0, 0, 0), kWhite},
                {Shape::RoundBox, 2, V(0, 0.06f, 0.27f), V(0.24f, 0.2f, 0.24f), V(8, 0, 0), kWhite},
                Plain(Shape::Cone, 3, V(0, 0.14f, 0), V(0.13f, 0.3f, 0.15f), V(0, 0, 0), ivory),
                Plain(Shape::Cone, 3, V(0, 0.02f, -0.13f), V(0.08f, 0.13f, 0.08f), V(0, 0, 0), ivory),
                {Shape::Ellipsoid, 2, V(0.13f, 0.3f, -0.08f), V(0.07f, 0.14f, 0.05f), V(0, 0, -20), kWhite},
                {Shape::Ellipsoid, 2, V(-0.13f, 0.3f, -0.08f), V(0.07f, 0.14f, 0.05f), V(0, 0, 20), kWhite}};
    AddEyes(p, 2, 0.19f, 0.2f, 0.15f, 0.05f);
    p.paint = [](Texture& t) {
      Fill(t, C(0.55f, 0.55f, 0.58f), 8, 29);
      Stripes(t, C(0.47f, 0.47f, 0.5f), 7, 1, true);
    };
    parts.push_back(p);
  }
  {
    PartDef p = HeadBase("Elephant_Head");
    p.bones.push_back({"Ear_L", 2, V(0.2f, 0.16f, -0.02f)});
    p.bones.push_back({"Ear_R", 2, V(-0.2f, 0.16f, -0.02f)});
    p.bones.push_back({"Trunk1", 2, V(0, 0.06f, 0.22f)});
    p.bones.push_back({"Trunk2", 5, V(0, -0.2f, 0.02f)});
    p.bones.push_back({"Trunk3", 6, V(0, -0.18f, 0.02f)});
    const Color earInside(0.85f, 0.62f, 0.62f);
    p.pieces = {Tapered(1, V(0, 0.07f, 0), V(0.24f, 0.2f, 0.24f), V(0, 0, 0), 1.0f),
                {Shape::Ellipsoid, 2, V(0, 0.16f, 0.04f), V(0.42f, 0.4f, 0.4f), V(0, 0, 0), kWhite},
                {Shape::Ellipsoid, 3, V(0.05f, 0, -0.04f), V(0.05f, 0.46f, 0.4f), V(0, 0, 0), kWhite},
                {Shape::Ellipsoid, 4, V(-0.05f, 0, -0.04f), V(0.05f, 0.46f, 0.4f), V(0, 0, 0), kWhite},
                Plain(Shape::Ellipsoid, 3, V(0.03f, 0, -0.02f), V(0.045f, 0.34f, 0.28f), V(0, 0, 0), earInside),
                Plain(Shape::Ellipsoid, 4, V(-0.03f, 0, -0.02f), V(0.045f, 0.34f, 0.28f), V(0, 0, 0), earInside),
                Tapered(5, V(0, -0.1f, 0), V(0.13f, 0.26f, 0.13f), V(0, 0, 0), 0.9f),
                Tapered(6, V(0, -0.09f, 0), V(0.11f, 0.24f, 0.11f), V(0, 0, 0), 0.85f),
                Tapered(7, V(0, -0.08f, 0), V(0.09f, 0.2f, 0.09f), V(0, 0, 0), 1.0f),
                Plain(Shape::Cone, 2, V(0.1f, -0.01f, 0.26f), V(0.055f, 0.22f, 0.055f), V(115, 0, 0), ivory),
                Plain(Shape::Cone, 2, V(-0.1f, -0.01f, 0.26f), V(0.055f, 0.22f, 0.055f), V(115, 0, 0), ivory)};
    AddEyes(p, 2, 0.2f, 0.2f, 0.13f, 0.05f);
    for (auto& [name, clip] : std::map<std::string, float>{
             {"Idle", 2.0f}, {"Run", 0.6f}, {"Swim", 1.2f}, {"Climb", 0.8f}, {"Fly", 1.0f}, {"Boxing", 0.5f}}) {
      (void)clip;
      ClipDef& c = p.clips[name];
      c.waves.push_back(Rot("Ear_L", V(0, 0, 0), V(0, 15, 0), 0, name == "Idle" ? 2 : 1));
      c.waves.push_back(Rot("Ear_R", V(0, 0, 0), V(0, -15, 0), 0, name == "Idle" ? 2 : 1));
      c.waves.push_back(Rot("Trunk1", V(name == "Swim" ? -60.0f : 0.0f, 0, 0), V(15, 0, 8), 0.5f));
      c.waves.push_back(Rot("Trunk2", V(0, 0, 0), V(12, 0, 0), 1.2f));
    }
    p.paint = [](Texture& t) {
      Fill(t, C(0.58f, 0.58f, 0.62f), 8, 31);
      Stripes(t, C(0.5f, 0.5f, 0.54f), 5, 1, true);
    };
    parts.push_back(p);
  }
  {
    PartDef p = HeadBase("Giraffe_Head");
    // A long neck: the head sits 0.75 m above the socket.
    p.bones[2].position = V(0, 0.36f, 0.04f);
    p.bones.insert(p.bones.begin() + 2, BoneDef{"Neck2", 1, V(0, 0.36f, 0.03f)});
    p.bones[3].parent = 2;
    const Color horn(0.45f, 0.3f, 0.18f), knob(0.3f, 0.18f, 0.1f);
    p.pieces = {Tapered(1, V(0, 0.18f, 0), V(0.15f, 0.46f, 0.15f), V(0, 0, 0), 0.85f),
                Tapered(2, V(0, 0.18f, 0), V(0.12f, 0.44f, 0.12f), V(0, 0, 0), 0.9f),
                {Shape::Ellipsoid, 3, V(0, 0.06f, 0.08f), V(0.19f, 0.18f, 0.36f), V(0, 0, 0), kWhite},
                {Shape::Ellipsoid, 3, V(0, 0.03f, 0.24f), V(0.13f, 0.12f, 0.14f), V(0, 0, 0), kWhite},
                Plain(Shape::Cylinder, 3, V(0.05f, 0.17f, 0.0f), V(0.035f, 0.12f, 0.035f), V(0, 0, 0), horn),
                Plain(Shape::Cylinder, 3, V(-0.05f, 0.17f, 0.0f), V(0.035f, 0.12f, 0.035f), V(0, 0, 0), horn),
                Plain(Shape::Ellipsoid, 3, V(0.05f, 0.24f, 0.0f), V(0.055f, 0.055f, 0.055f), V(0, 0, 0), knob),
                Plain(Shape::Ellipsoid, 3, V(-0.05f, 0.24f, 0.0f), V(0.055f, 0.055f, 0.055f), V(0, 0, 0), knob),
                {Shape::Ellipsoid, 3, V(0.1f, 0.11f, -0.02f), V(0.11f, 0.045f, 0.06f), V(0, 0, -15), kWhite},
                {Shape::Ellipsoid, 3, V(-0.1f, 0.11f, -0.02f), V(0.11f, 0.045f, 0.06f), V(0, 0, 15), kWhite}};
    AddEyes(p, 3, 0.1f, 0.12f, 0.08f, 0.045f);
    for (auto& [name, c] : p.clips) c.waves.push_back(Rot("Neck2", V(0, 0, 0), V(4, 0, 3), 0.7f));
    // Brown patches on yellow.
    p.paint = [](Texture& t) {
      Fill(t, C(0.96f, 0.84f, 0.45f), 4, 41);
      Spots(t, C(0.62f, 0.36f, 0.14f), 14, 4, 7, 43);
    };
    parts.push_back(p);
  }

  // --- wings, tail, fin, shell ---
  {
    PartDef p;
    p.name = "Eagle_Wings";
    p.partType = "WINGS";
    p.syncerType = "WingsJointsSyncer";
    p.buoys = {"Eagle_Wings"};
    // The wings' syncer moves the first object named "Eagle_Wings" it meets, which is
    // the part's own root: so the wings are built around the root, which sits on the socket.
    // Each wing lies in the plane of the back (x-y of the chest): spread, its
    // span runs out along x with the feathers trailing toward the feet, so on
    // a body laid flat in flight they spread level; folded, the span turns
    // down along the back and the feathers cover it.
    p.bones = {{"WingBase", -1, V(0, 0, 0)},
               {"Wing_L", 0, V(0.19f, 0.14f, -0.07f)},
               {"WingTip_L", 1, V(0.44f, 0, 0)},
               {"Wing_R", 0, V(-0.19f, 0.14f, -0.09f)},
               {"WingTip_R", 3, V(-0.44f, 0, 0)}};
    const Color dark(0.75f, 0.72f, 0.7f), mid = kWhite, light(1.25f, 1.2f, 1.1f);
    p.pieces.push_back({Shape::RoundBox, 0, V(0, 0.06f, -0.04f), V(0.36f, 0.18f, 0.07f), V(0, 0, 0), dark});
    for (int side = 0; side < 2; ++side) {
      const float sx = side == 0 ? 1.0f : -1.0f;
      const int wing = 1 + side * 2, tip = wing + 1;
      // The arm of the wing: coverts along the leading edge.
      p.pieces.push_back({Shape::Ellipsoid, wing, V(0.22f * sx, -0.05f, 0), V(0.56f, 0.22f, 0.1f), V(0, 0, 0), dark});
      p.pieces.push_back({Shape::Ellipsoid, tip, V(0.17f * sx, -0.04f, 0), V(0.4f, 0.16f, 0.08f), V(0, 0, 0), dark});
      // A pale wrist where the arm of the wing bends: it shows the fold's top corner.
      p.pieces.push_back(
          Plain(Shape::Ellipsoid, tip, V(0, 0, 0), V(0.11f, 0.11f, 0.1f), V(0, 0, 0), Color(0.86f, 0.76f, 0.6f)));
      // A fan of feathers on one bone: the i-th is `len0 + i * lenStep` long,
      // turned `ang0 + i * angStep` degrees out, hung from `x0 + i * xStep`
      // along the bone, colours alternating.
      struct Fan {
        int bone, count;
        float len0, lenStep, ang0, angStep, x0, xStep, y, z0, width;
        Color even, odd;
      };
      auto fan = [&](const Fan& f) {
        for (int i = 0; i < f.count; ++i) {
          const float len = f.len0 + f.lenStep * static_cast<float>(i);
          const float ang = sx * (f.ang0 + f.angStep * static_cast<float>(i));
          const float rad = ang * kPi / 180.0f;
          p.pieces.push_back({Shape::Ellipsoid, f.bone,
                              V(sx * (f.x0 + f.xStep * static_cast<float>(i)) + std::sin(rad) * len / 2,
                                f.y - std::cos(rad) * len / 2, f.z0 + 0.012f * static_cast<float>(i)),
                              V(f.width, len, 0.05f), V(0, 0, ang), i % 2 ? f.odd : f.even});
        }
      };
      // Secondaries hang from the arm, primaries fan out from the hand, longest at the tip.
      fan({wing, 4, 0.3f, 0.03f, 0.0f, 4.0f, 0.05f, 0.1f, -0.07f, 0.0f, 0.14f, dark, mid});
      fan({tip, 5, 0.36f, 0.06f, 8.0f, 9.0f, 0.0f, 0.08f, -0.05f, -0.01f, 0.13f, mid, light});
    }
    // Folded: a chevron on the back, the wrists out by the shoulder blades
    // and the hands turned in so the long feathers cross over the hips.
    auto folded = [](float len, float flutter) {
      return ClipDef{len,
                     {Rot("Wing_L", V(14, 0, -58), V(0, 0, flutter)), Rot("Wing_R", V(14, 0, 58), V(0, 0, -flutter)),
                      Rot("WingTip_L", V(0, 0, -50)), Rot("WingTip_R", V(0, 0, 50))}};
    };
    p.clips["Idle"] = folded(2.0f, 1);
    p.clips["Run"] = folded(0.6f, 2);
    p.clips["Swim"] = folded(1.2f, 1);
    p.clips["Climb"] = folded(0.8f, 1);
    p.clips["Boxing"] = folded(0.5f, 1);
    // Spread: level with the back, beating up over it (toward -z of the chest) and down.
    p.clips["Fly"] = {
        0.6f,
        {Rot("Wing_L", V(0, 8, 0), V(0, 42, 0)), Rot("Wing_R", V(0, -8, 0), V(0, -42, 0)),
         Rot("WingTip_L", V(0, 6, 0), V(0, 24, 0), -0.7f), Rot("WingTip_R", V(0, -6, 0), V(0, -24, 0), -0.7f)}};
    p.paint = [](Texture& t) {
      Fill(t, C(0.5f, 0.31f, 0.13f), 8, 47);
      Feathers(t, C(0.36f, 0.21f, 0.08f), C(0.44f, 0.27f, 0.11f));
    };
    parts.push_back(p);
  }
  {
    PartDef p;
    p.name = "Crocodile_Tail";
    p.partType = "TAIL";
    p.syncerType = "AnmPartJointsSyncer";
    p.buoys = {"SocketTail"};
    // Straight back from the hips, sloping toward the ground; it swings side
    // to side only a little, so from behind it stays a tail, not a side arm.
    p.bones = {{"SocketTail", -1, V(0, kTailY, kTailZ)},
               {"Tail1", 0, V(0, 0, -0.02f), V(-22, 0, 0)},
               {"Tail2", 1, V(0, 0, -0.36f), V(-4, 0, 0)},
               {"Tail3", 2, V(0, 0, -0.34f), V(-4, 0, 0)}};
    const Color ridge(0.55f, 0.72f, 0.4f), belly(1.35f, 1.3f, 0.9f);
    p.pieces = {Tapered(1, V(0, 0, -0.17f), V(0.26f, 0.46f, 0.18f), V(-90, 0, 0), 0.8f),
                Tapered(2, V(0, 0, -0.17f), V(0.21f, 0.42f, 0.14f), V(-90, 0, 0), 0.72f),
                Tapered(3, V(0, 0, -0.19f), V(0.15f, 0.44f, 0.1f), V(-90, 0, 0), 0.3f),
                {Shape::Ellipsoid, 1, V(0, -0.05f, -0.17f), V(0.2f, 0.06f, 0.38f), V(0, 0, 0), belly}};
    const float ridgeY[] = {0.08f, 0.065f, 0.045f};
    for (int b = 1; b <= 3; ++b)
      for (int k = 0; k < 2; ++k) {
        const float sz = 0.07f - 0.012f * static_cast<float>(b);
        p.pieces.push_back(Plain(Shape::Cone, b, V(0, ridgeY[b - 1], -0.08f - 0.16f * static_cast<float>(k)),
                                 V(sz * 0.6f, sz * 1.3f, sz), V(-20, 0, 0), ridge));
      }
    auto wag = [](float len, float amp) {
      return ClipDef{len,
                     {Rot("Tail1", V(-22, 0, 0), V(0, amp, 0)), Rot("Tail2", V(-4, 0, 0), V(0, amp * 1.2f, 0), -0.8f),
                      Rot("Tail3", V(-4, 0, 0), V(0, amp * 1.4f, 0), -1.6f)}};
    };
    p.clips["Idle"] = wag(2.0f, 4);
    p.clips["Run"] = wag(0.6f, 6);
    p.clips["Swim"] = wag(0.8f, 12);
    p.clips["Climb"] = wag(0.8f, 3);
    p.clips["Fly"] = wag(1.0f, 3);
    p.clips["Boxing"] = wag(0.5f, 5);
    p.paint = [](Texture& t) {
      Fill(t, C(0.25f, 0.5f, 0.2f), 6, 53);
      Plates(t, C(0.28f, 0.55f, 0.22f), C(0.15f, 0.32f, 0.12f), 18, 59);
    };
    parts.push_back(p);
  }
  {
    PartDef p;
    p.name = "Shark_Fin";
    p.partType = "ATTACHED";
    p.syncerType = "Fixed2BodyJointsSyncer";
    p.remapping = "FinRoot-SocketSpine";
    // Upright on the back between the shoulder blades, swept back, its tip
    // above the head so it shows over the shoulders from behind.
    p.bones = {{"FinRoot", -1, V(0, kSpineY, kSpineZ)}, {"Fin", 0, V(0, 0.02f, -0.04f)}};
    // Big enough to read from the race camera: it stands a head over the
    // shoulders, dark grey with a pale base like a real fin above the water.
    p.pieces = {
        {Shape::Cone, 1, V(0, 0.42f, -0.2f), V(0.16f, 1.0f, 0.72f), V(-30, 0, 0), Color(0.62f, 0.66f, 0.74f)},
        Plain(Shape::Cone, 1, V(0, 0.83f, -0.43f), V(0.08f, 0.2f, 0.16f), V(-30, 0, 0), Color(0.22f, 0.26f, 0.33f)),
        {Shape::Ellipsoid, 0, V(0, 0, -0.04f), V(0.24f, 0.14f, 0.5f), V(0, 0, 0), Color(1.25f, 1.25f, 1.25f)}};
    p.clips["Idle"] = {2.0f, {Rot("Fin", V(0, 0, 0), V(0, 0, 2))}};
    p.clips["Run"] = {0.6f, {Rot("Fin", V(0, 0, 0), V(0, 0, 4))}};
    p.clips["Swim"] = {0.8f, {Rot("Fin", V(0, 0, 0), V(0, 8, 6))}};
    p.clips["Climb"] = {0.8f, {Rot("Fin", V(0, 0, 0), V(0, 0, 3))}};
    p.clips["Fly"] = {1.0f, {Rot("Fin", V(0, 0, 0), V(0, 0, 2))}};
    p.clips["Boxing"] = {0.5f, {Rot("Fin", V(0, 0, 0), V(0, 0, 3))}};
    p.paint = [](Texture& t) {
      Fill(t, C(0.45f, 0.52f, 0.6f), 5, 61);
      Stripes(t, C(0.38f, 0.44f, 0.52f), 9, 1, false);
    };
    parts.push_back(p);
  }
  {
    PartDef p;
    p.name = "Turtle_Shell";
    p.partType = "ATTACHED";
    p.syncerType = "PartJointsSyncer";
    p.buoys = {"SocketSpine"};
    // A dome over the whole back, from the shoulders to below the hips, with a pale rim.
    p.bones = {{"SocketSpine", -1, V(0, kSpineY, kSpineZ)}, {"Shell", 0, V(0, -0.26f, -0.02f)}};
    p.pieces = {
        {Shape::Dome, 1, V(0, 0, 0), V(0.7f, 0.42f, 0.92f), V(-90, 0, 0), kWhite},
        Plain(Shape::Cylinder, 1, V(0, 0, -0.01f), V(0.74f, 0.05f, 0.96f), V(-90, 0, 0), Color(0.78f, 0.68f, 0.42f))};
    p.clips["Idle"] = {2.0f, {Pos("Shell", V(0, -0.26f, -0.02f), V(0, 0.005f, 0))}};
    p.clips["Run"] = {0.6f, {Rot("Shell", V(0, 0, 0), V(0, 0, 2), 0, 2)}};
    p.clips["Swim"] = {1.2f, {Rot("Shell", V(0, 0, 0), V(0, 0, 3))}};
    p.clips["Climb"] = {0.8f, {Rot("Shell", V(0, 0, 0), V(0, 0, 2))}};
    p.clips["Fly"] = {1.0f, {Rot("Shell", V(0, 0, 0), V(1, 0, 0))}};
    p.clips["Boxing"] = {0.5f, {Rot("Shell", V(0, 0, 0), V(0, 0, 3))}};
    p.paint = [](Texture& t) { Plates(t, C(0.42f, 0.5f, 0.2f), C(0.3f, 0.22f, 0.1f), 8, 67); };
    parts.push_back(p);
  }
  return parts;
}

}  // namespace partgen
