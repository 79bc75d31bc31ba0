#include "toolkit/UIDraw.h"

#include "engine/Context.h"
#include "engine/Draw2D.h"
#include "engine/Font.h"
#include "toolkit/Painter.h"
#include "toolkit/TextMeasure.h"
#include "toolkit/UIRoot.h"

namespace toolkit {

namespace {
// Forwards the UI's drawing to the engine's batched 2D record.
class Draw2DPainter final : public Painter {
 protected:
  void OnFillRect(const Rect& g, engine::Color color) override {
    engine::Draw2D::Rectangle({g.x, g.y, g.width, g.height}, color);
  }
  void OnDrawTexture(const std::shared_ptr<engine::Texture>& texture, const Rect& g, const Rect& uv,
                     engine::Color tint) override {
    engine::Draw2D::Image({g.x, g.y, g.width, g.height}, texture, {uv.x, uv.y, uv.width, uv.height}, tint);
  }
  void OnDrawText(const std::string& utf8, engine::Vector2 baseline, const TextStyle& style) override {
    engine::TextStyle e = ToEngineStyle(style);
    engine::Draw2D::Text({baseline.x, baseline.y - engine::Fonts::Ascent(e)}, utf8, e);
  }
  void OnPushClip(const Rect& g) override { engine::Draw2D::PushClip({g.x, g.y, g.width, g.height}); }
  void OnPopClip() override { engine::Draw2D::PopClip(); }
};
}  // namespace

void DrawRootWithEngine(UIRoot& root) {
  // One painter for the session: its transform and clip stacks keep their
  // storage from frame to frame (every frame leaves them empty again).
  struct State {
    Draw2DPainter painter;
  };
  root.Render(engine::Context::Current().Get<State>().painter);
}

}  // namespace toolkit
