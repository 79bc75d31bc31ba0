#include "engine/Draw2D.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/Time.h"

namespace engine {

namespace {

struct Draw2DState {
  std::vector<Draw2DCommand> commands;
  std::vector<Draw2DVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Rect> clips;
  int frame = -1;
  Vector2 design{720, 1280};
  Vector2 surface{720, 1280};
  float scale = 1.0f;
  Vector2 offset{0, 0};
  std::shared_ptr<Texture> guiAtlas;
};

// The frame's 2D record (commands, vertices, indices, clips) and the fit of
// the design space to the surface, in the engine's context.
Draw2DState& S() { return Context::Current().Get<Draw2DState>(); }

Rect FullClip() {
  // Generous bounds: UI may draw outside the design area (letterbox margins).
  return {-1e6f, -1e6f, 2e6f, 2e6f};
}

// Starts a fresh record on the first call of a new frame.
Draw2DState& Recording() {
  Draw2DState& s = S();
  if (s.frame != Time::frameCount()) {
    s.commands.clear();
    s.vertices.clear();
    s.indices.clear();
    // Clips go too, so one left pushed at the end of a frame cannot cut the next frame's drawing.
    s.clips.clear();
    s.frame = Time::frameCount();
  }
  return s;
}

void UpdateFit(Draw2DState& s) {
  // Without a usable size the fit falls back to one to one, which also keeps DesignFromScreen from
  // dividing by zero.
  if (s.design.x <= 0 || s.design.y <= 0 || s.surface.x <= 0 || s.surface.y <= 0) {
    s.scale = 1.0f;
    s.offset = {0, 0};
    return;
  }
  // The smaller ratio makes both sides fit. A 720 x 1280 design on a 1440 x 2000 surface gives
  // min(2, 1.5625) = 1.5625, so it is 1125 wide and the x offset is (1440 - 1125) / 2 = 157.5.
  s.scale = std::min(s.surface.x / s.design.x, s.surface.y / s.design.y);
  s.offset = {(s.surface.x - s.design.x * s.scale) * 0.5f, (s.surface.y - s.design.y * s.scale) * 0.5f};
}

}  // namespace

void Draw2D::Rectangle(const Rect& r, Color color) {
  Quad({{{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}}}, nullptr, {0, 0, 1, 1}, color);
}

void Draw2D::Image(const Rect& r, const std::shared_ptr<Texture>& texture, const Rect& uv, Color color) {
  Quad({{{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}}}, texture, uv, color);
}

void Draw2D::Quad(const std::array<Vector2, 4>& corners, const std::shared_ptr<Texture>& texture, const Rect& uv,
                  Color color) {
  if (color.a <= 0.0f) return;
  Draw2DState& s = Recording();
  Draw2DCommand c;
  c.kind = Draw2DKind::Quad;
  c.clip = currentClip();
  if (c.clip.empty()) return;
  c.color = color;
  c.corners = corners;
  c.uv = uv;
  c.texture = texture;
  s.commands.push_back(std::move(c));
}

void Draw2D::Text(Vector2 origin, std::string_view utf8, const TextStyle& style) {
  if (utf8.empty() || style.color.a <= 0.0f || style.size <= 0.0f) return;
  Draw2DState& s = Recording();
  Draw2DCommand c;
  c.kind = Draw2DKind::Text;
  c.clip = currentClip();
  if (c.clip.empty()) return;
  c.color = style.color;
  c.text.assign(utf8);
  c.style = style;
  c.origin = origin;
  s.commands.push_back(std::move(c));
}

void Draw2D::Triangles(std::span<const Draw2DVertex> vertices, std::span<const uint32_t> indices, Draw2DImage image,
                       const std::shared_ptr<Texture>& texture) {
  if (vertices.empty() || indices.empty()) return;
  for (uint32_t i : indices)
    VAVU_CHECK_AT(Warning, i < vertices.size(),
                  "Draw2D::Triangles(): an index points past the vertices; the list is not drawn");
  Draw2DState& s = Recording();
  Draw2DCommand c;
  c.kind = Draw2DKind::Triangles;
  c.clip = currentClip();
  if (c.clip.empty()) return;
  c.image = image;
  c.texture = image == Draw2DImage::Texture ? texture : nullptr;
  c.firstVertex = static_cast<uint32_t>(s.vertices.size());
  c.vertexCount = static_cast<uint32_t>(vertices.size());
  c.firstIndex = static_cast<uint32_t>(s.indices.size());
  c.indexCount = static_cast<uint32_t>(indices.size());
  s.vertices.insert(s.vertices.end(), vertices.begin(), vertices.end());
  s.indices.insert(s.indices.end(), indices.begin(), indices.end());
  s.commands.push_back(std::move(c));
}

void Draw2D::PushClip(const Rect& rect) {
  Draw2DState& s = Recording();
  // Each entry is already cut by the ones below it, so the top alone is the full clip and a pop
  // restores the previous one.
  s.clips.push_back(Rect::Intersect(currentClip(), rect));
}

void Draw2D::PopClip() {
  Draw2DState& s = Recording();
  VAVU_CHECK_AT(Warning, !s.clips.empty(), "Draw2D::PopClip(): no clip rectangle to pop");
  s.clips.pop_back();
}

Rect Draw2D::currentClip() {
  Draw2DState& s = Recording();
  return s.clips.empty() ? FullClip() : s.clips.back();
}

Vector2 Draw2D::designSize() { return S().design; }
void Draw2D::SetDesignSize(Vector2 size) {
  S().design = size;
  UpdateFit(S());
}
void Draw2D::SetSurfaceSize(int width, int height) {
  S().surface = {static_cast<float>(width), static_cast<float>(height)};
  UpdateFit(S());
}
Vector2 Draw2D::surfaceSize() { return S().surface; }
float Draw2D::contentScale() { return S().scale; }
Vector2 Draw2D::designOffset() { return S().offset; }

Vector2 Draw2D::DesignFromScreen(Vector2 screen) {
  const Draw2DState& s = S();
  // The flip comes before the offset, since the offset is measured from the top. With the 1440 x
  // 2000 fit, screen (157.5, 2000) becomes (157.5, 0) and then design (0, 0).
  const Vector2 topDown{screen.x, s.surface.y - screen.y};
  return (topDown - s.offset) / s.scale;
}

Vector2 Draw2D::ScreenFromDesign(Vector2 design) {
  const Draw2DState& s = S();
  const Vector2 topDown = design * s.scale + s.offset;
  return {topDown.x, s.surface.y - topDown.y};
}

// Reading counts as a call of the frame: the first read after the frame count changes empties the
// old record.
const std::vector<Draw2DCommand>& Draw2D::commands() { return Recording().commands; }
const std::vector<Draw2DVertex>& Draw2D::vertices() { return Recording().vertices; }
const std::vector<uint32_t>& Draw2D::indices() { return Recording().indices; }
void Draw2D::SetGuiFontAtlas(std::shared_ptr<Texture> atlas) { S().guiAtlas = std::move(atlas); }
const std::shared_ptr<Texture>& Draw2D::guiFontAtlas() { return S().guiAtlas; }

// Reads the state directly, so asking does not start a new record; -1 means none has begun since
// the start or a Reset.
int Draw2D::recordedFrame() { return S().frame; }

// Leaves the frame number alone, so later calls in the same frame append to the emptied record.
// Open clips are dropped as well, and their PopClip calls would then warn.
void Draw2D::Clear() {
  Draw2DState& s = S();
  s.commands.clear();
  s.vertices.clear();
  s.indices.clear();
  s.clips.clear();
}

}  // namespace engine
