#pragma once
// The toolkit's simple display objects: images, graphs (rectangles and
// ellipses drawn in code), loaders (show a package item or a texture by
// URL), buttons and lists, and the toolkit's wrapper of an audio clip.

#include "toolkit/Painter.h"
#include "toolkit/UIComponent.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Asset;
}

namespace toolkit {

class UIText;

// An audio clip as the toolkit holds it; the clip may be absent (a wrapper of none).
class UIAudioClip {
 public:
  explicit UIAudioClip(std::shared_ptr<engine::Asset> clip) : _clip(std::move(clip)) {}
  const std::shared_ptr<engine::Asset>& clip() const { return _clip; }

 private:
  std::shared_ptr<engine::Asset> _clip;
};

class UIImage : public UIObject {
 public:
  UIImage() { SetTouchable(false); }
  std::shared_ptr<engine::Texture> texture;
  Rect uv{0, 0, 1, 1};
  // Tints the texture; without a texture the image is a rectangle of this colour.
  engine::Color color = engine::Color::White();
  void Draw(Painter& painter) override;
};

enum class GraphShape { Empty, Rect, Ellipse };

class UIGraph : public UIObject {
 public:
  UIGraph() { SetTouchable(false); }
  void DrawRect(float w, float h, float lineSize, engine::Color lineColor, engine::Color fillColor);
  void DrawEllipse(float w, float h, engine::Color fillColor);
  void Clear() { shape = GraphShape::Empty; }
  GraphShape shape = GraphShape::Empty;
  float lineSize = 0;
  engine::Color lineColor = engine::Color::Black();
  engine::Color fillColor = engine::Color::White();
  void Draw(Painter& painter) override;
  UIObject* HitTest(engine::Vector2 local) override;
};

enum class LoaderFill { None, Scale, ScaleMatchHeight, ScaleMatchWidth, ScaleFree, ScaleNoBorder };

class UILoader : public UIObject {
 public:
  UILoader() { SetTouchable(false); }
  void Dispose() override;
  const std::string& url() const { return _url; }
  // "ui://..." shows a package item; anything else is a texture resource path.
  void SetUrl(const std::string& url);
  // Shows a texture supplied by code (the URL is cleared).
  void SetTexture(std::shared_ptr<engine::Texture> texture);
  const std::shared_ptr<engine::Texture>& texture() const { return _texture; }
  UIObject* content() const { return _content; }
  LoaderFill fill = LoaderFill::Scale;
  engine::Color color = engine::Color::White();
  void Draw(Painter& painter) override;

 private:
  void ClearContent();
  std::string _url;
  std::shared_ptr<engine::Texture> _texture;
  UIObject* _content = nullptr;
};

enum class ButtonMode { Common, Check, Radio };

// A button: a component with an optional "button" controller (pages "up",
// "down") and a "title" text; clicking plays the global click sound.
class UIButton : public UIComponent {
 public:
  UIButton();
  std::string title() const;
  void SetTitle(const std::string& title);
  ButtonMode mode = ButtonMode::Common;
  bool selected = false;
  // A sound of this button's own; the global click sound when none.
  std::shared_ptr<UIAudioClip> sound;
  float soundVolumeScale = 1;
  bool changeStateOnClick = true;
  void ConstructFromResource() override;

 private:
  void SetState(const std::string& page);
};

// A vertical (or horizontal) list of items made from one item URL.
enum class ListLayout { SingleColumn, SingleRow };

class UIList : public UIComponent {
 public:
  UIList() { opaque = true; }
  std::string defaultItem;
  ListLayout layout = ListLayout::SingleColumn;
  float lineGap = 0;
  float columnGap = 0;
  // Called for each item when numItems is set: (index, item).
  std::function<void(int, UIObject*)> itemRenderer;
  int numItems() const { return numChildren(); }
  void SetNumItems(int count);
  UIObject* AddItemFromPool(const std::string& url = "");
  void ArrangeItems();
  EventListener onClickItem{"onClickItem"};
};

}  // namespace toolkit
