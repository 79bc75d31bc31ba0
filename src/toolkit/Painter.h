#pragma once
// What UI objects draw with: solid rectangles, textured quads and text runs in
// local coordinates, under a stack of scale-and-offset transforms, alpha and
// clip rectangles. The root's painter forwards to the engine's 2D renderer; a
// recording painter serves tests and painting into textures.

#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Texture;
}

namespace toolkit {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(engine::Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct TextStyle {
  std::string font;  // "" = the toolkit's default font
  float size = 24;
  engine::Color color = engine::Color::Black();
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

class Painter {
 public:
  virtual ~Painter() = default;

  // --- transform, alpha and clipping (local to the object being drawn) ---
  void PushTransform(engine::Vector2 offset, engine::Vector2 scale, float alpha);
  void PopTransform();
  void PushClip(const Rect& local);
  void PopClip();
  float alpha() const { return _stack.empty() ? 1.0f : _stack.back().alpha; }
  Rect ToGlobal(const Rect& local) const;
  engine::Vector2 ToGlobal(engine::Vector2 p) const;
  engine::Vector2 currentScale() const;

  // --- drawing in local coordinates ---
  void FillRect(const Rect& local, engine::Color color);
  void StrokeRect(const Rect& local, float lineSize, engine::Color color);
  void DrawTexture(const std::shared_ptr<engine::Texture>& texture, const Rect& local, const Rect& uv,
                   engine::Color tint);
  // `baseline` is the left end of the text's baseline.
  void DrawText(const std::string& utf8, engine::Vector2 baseline, const TextStyle& style);

 protected:
  // The backend side, in root coordinates (design pixels) with the final colour.
  virtual void OnFillRect(const Rect& global, engine::Color color) = 0;
  virtual void OnDrawTexture(const std::shared_ptr<engine::Texture>& texture, const Rect& global, const Rect& uv,
                             engine::Color tint) = 0;
  virtual void OnDrawText(const std::string& utf8, engine::Vector2 baseline, const TextStyle& style) = 0;
  virtual void OnPushClip(const Rect& global) { (void)global; }
  virtual void OnPopClip() {}

 private:
  struct Frame {
    engine::Vector2 offset{0, 0};
    engine::Vector2 scale{1, 1};
    float alpha = 1;
  };
  std::vector<Frame> _stack;
  std::vector<Rect> _clips;
};

// Keeps every call, for tests and for painting objects into textures.
class RecordingPainter final : public Painter {
 public:
  enum class Kind { Rect, Texture, Text, Clip, Unclip };
  struct Command {
    Kind kind;
    Rect rect;
    Rect uv;
    engine::Color color;
    std::shared_ptr<engine::Texture> texture;
    std::string text;
    TextStyle style;
  };
  const std::vector<Command>& commands() const { return _commands; }
  // Every text run in drawing order.
  std::vector<std::string> Texts() const;
  void Clear() { _commands.clear(); }

 protected:
  void OnFillRect(const Rect& global, engine::Color color) override;
  void OnDrawTexture(const std::shared_ptr<engine::Texture>& texture, const Rect& global, const Rect& uv,
                     engine::Color tint) override;
  void OnDrawText(const std::string& utf8, engine::Vector2 baseline, const TextStyle& style) override;
  void OnPushClip(const Rect& global) override;
  void OnPopClip() override;

 private:
  std::vector<Command> _commands;
};

}  // namespace toolkit
