/*
 * Turns drawing calls made in an object's local coordinates into root coordinates and final
 * colours, then passes them to the hooks that a backend implements. Each pushed frame already
 * combines the offset, scale and alpha of the frames below it, so a draw reads only the top of the
 * stack. Pushes and pops must pair up, because both stacks outlast a single draw. The recording
 * painter stores the same hook calls as a list of commands.
 */
#include "toolkit/Painter.h"

#include <algorithm>

namespace toolkit {

using engine::Color;
using engine::Vector2;

void Painter::PushTransform(Vector2 offset, Vector2 scale, float a) {
  Frame f;
  if (_stack.empty()) {
    f.offset = offset;
    f.scale = scale;
    f.alpha = a;
  } else {
    const Frame& p = _stack.back();
    // The parent's scale applies to the child's offset: under offset 10 and scale 2, a child with
    // offset 5 and scale 3 gets offset 10 + 5 * 2 = 20 and scale 6.
    f.offset = p.offset + offset * p.scale;
    f.scale = p.scale * scale;
    f.alpha = p.alpha * a;
  }
  _stack.push_back(f);
}

void Painter::PopTransform() {
  if (!_stack.empty()) _stack.pop_back();
}

Vector2 Painter::currentScale() const { return _stack.empty() ? Vector2{1, 1} : _stack.back().scale; }

Vector2 Painter::ToGlobal(Vector2 p) const {
  if (_stack.empty()) return p;
  return _stack.back().offset + p * _stack.back().scale;
}

Rect Painter::ToGlobal(const Rect& r) const {
  Vector2 a = ToGlobal(Vector2{r.x, r.y});
  Vector2 s = currentScale();
  return {a.x, a.y, r.width * s.x, r.height * s.y};
}

void Painter::PushClip(const Rect& local) {
  Rect g = ToGlobal(local);
  if (!_clips.empty()) {
    const Rect& c = _clips.back();
    float x0 = std::max(g.x, c.x), y0 = std::max(g.y, c.y);
    float x1 = std::min(g.x + g.width, c.x + c.width), y1 = std::min(g.y + g.height, c.y + c.height);
    // Clips that do not overlap leave an empty rectangle, not a negative one: x ranges 0 to 10 and
    // 20 to 30 give x0 = 20, x1 = 10 and width 0.
    g = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  _clips.push_back(g);
  OnPushClip(g);
}

void Painter::PopClip() {
  // A pop without a push stops before the hook, so the backend is never asked to undo a clip it
  // was not given.
  if (_clips.empty()) return;
  _clips.pop_back();
  OnPopClip();
}

static Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

void Painter::FillRect(const Rect& local, Color color) {
  if (alpha() <= 0 || color.a <= 0) return;
  OnFillRect(ToGlobal(local), WithAlpha(color, alpha()));
}

void Painter::StrokeRect(const Rect& r, float s, Color color) {
  if (s <= 0) return;
  FillRect({r.x, r.y, r.width, s}, color);
  FillRect({r.x, r.y + r.height - s, r.width, s}, color);
  // The side strips run between the top and bottom ones, so a translucent colour is not laid twice
  // on the corners: height 50 with s = 2 gives sides 46 high.
  FillRect({r.x, r.y + s, s, r.height - 2 * s}, color);
  FillRect({r.x + r.width - s, r.y + s, s, r.height - 2 * s}, color);
}

void Painter::DrawTexture(const std::shared_ptr<engine::Texture>& texture, const Rect& local, const Rect& uv,
                          Color tint) {
  if (alpha() <= 0) return;
  OnDrawTexture(texture, ToGlobal(local), uv, WithAlpha(tint, alpha()));
}

void Painter::DrawText(const std::string& utf8, Vector2 baseline, const TextStyle& style) {
  if (alpha() <= 0 || utf8.empty()) return;
  TextStyle s = style;
  // Text size follows the vertical scale alone; the horizontal scale affects just where the
  // baseline starts.
  s.size = style.size * currentScale().y;
  s.color = WithAlpha(style.color, alpha());
  OnDrawText(utf8, ToGlobal(baseline), s);
}

std::vector<std::string> RecordingPainter::Texts() const {
  std::vector<std::string> out;
  for (auto& c : _commands)
    if (c.kind == Kind::Text) out.push_back(c.text);
  return out;
}

void RecordingPainter::OnFillRect(const Rect& g, Color color) {
  _commands.push_back({Kind::Rect, g, {}, color, nullptr, {}, {}});
}
void RecordingPainter::OnDrawTexture(const std::shared_ptr<engine::Texture>& t, const Rect& g, const Rect& uv,
                                     Color tint) {
  _commands.push_back({Kind::Texture, g, uv, tint, t, {}, {}});
}
void RecordingPainter::OnDrawText(const std::string& utf8, Vector2 b, const TextStyle& style) {
  // The rectangle holds the baseline point with zero size, since a text run's extent is not
  // measured here.
  _commands.push_back({Kind::Text, {b.x, b.y, 0, 0}, {}, style.color, nullptr, utf8, style});
}
void RecordingPainter::OnPushClip(const Rect& g) { _commands.push_back({Kind::Clip, g, {}, {}, nullptr, {}, {}}); }
void RecordingPainter::OnPopClip() { _commands.push_back({Kind::Unclip, {}, {}, {}, nullptr, {}, {}}); }

}  // namespace toolkit
