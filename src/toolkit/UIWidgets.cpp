#include "toolkit/UIWidgets.h"

#include <algorithm>

#include "toolkit/Package.h"
#include "toolkit/UIConfig.h"
#include "toolkit/UIController.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIText.h"

namespace toolkit {

using engine::Color;
using engine::Vector2;

void UIImage::Draw(Painter& painter) {
  if (texture)
    painter.DrawTexture(texture, {0, 0, width(), height()}, uv, color);
  else
    painter.FillRect({0, 0, width(), height()}, color);
}

void UIGraph::DrawRect(float w, float h, float ls, Color lc, Color fc) {
  SetSize(w, h);
  shape = GraphShape::Rect;
  lineSize = ls;
  lineColor = lc;
  fillColor = fc;
}

void UIGraph::DrawEllipse(float w, float h, Color fc) {
  SetSize(w, h);
  shape = GraphShape::Ellipse;
  lineSize = 0;
  fillColor = fc;
}

void UIGraph::Draw(Painter& painter) {
  if (shape == GraphShape::Rect) {
    // The fill is inset by the line on each side: a 100 by 50 rectangle with a line of 2 gets a 96
    // by 46 fill at 2, 2.
    painter.FillRect({lineSize, lineSize, width() - 2 * lineSize, height() - 2 * lineSize}, fillColor);
    painter.StrokeRect({0, 0, width(), height()}, lineSize, lineColor);
  } else if (shape == GraphShape::Ellipse) {
    // An ellipse as horizontal bands, good enough for dots and badges.
    const int bands = std::max(4, static_cast<int>(height() / 4));
    // cy is the band's middle scaled to -1..1, and half comes from the circle equation. With width
    // and height 40 there are 10 bands; the first spans y 0 to 4, so cy is -0.9 and half about
    // 8.7.
    for (int i = 0; i < bands; ++i) {
      float y0 = height() * i / bands, y1 = height() * (i + 1) / bands;
      float cy = (y0 + y1) * 0.5f / height() * 2 - 1;
      float half = std::sqrt(std::max(0.0f, 1 - cy * cy)) * width() * 0.5f;
      painter.FillRect({width() * 0.5f - half, y0, half * 2, y1 - y0}, fillColor);
    }
  }
}

UIObject* UIGraph::HitTest(Vector2 local) {
  // A graph only catches touches when it is made touchable (modal layers, hit areas).
  return UIObject::HitTest(local);
}

void UILoader::Dispose() {
  ClearContent();
  UIObject::Dispose();
}

// The content object is not a child of the loader, so nothing but this call disposes it.
void UILoader::ClearContent() {
  if (_content) {
    _content->Dispose();
    _content = nullptr;
  }
  _texture.reset();
}

void UILoader::SetUrl(const std::string& url) {
  if (url == _url) return;
  ClearContent();
  // Stored before the lookup, so a URL that finds nothing is still remembered and setting it again
  // returns early.
  _url = url;
  if (url.empty()) return;
  if (url.rfind("ui://", 0) == 0) {
    if (const PackageItem* item = Package::GetItemByURL(url)) {
      if (item->type == PackageItemType::Image) {
        _texture = item->texture;
      } else {
        _content = Package::CreateObjectFromURL(url);
      }
    }
  } else {
    _texture = LoadUITexture(url);
  }
}

// The texture comes in by value, so handing the loader its own texture() survives the reset in
// ClearContent.
void UILoader::SetTexture(std::shared_ptr<engine::Texture> texture) {
  ClearContent();
  _url.clear();
  _texture = std::move(texture);
}

void UILoader::Draw(Painter& painter) {
  if (_texture) {
    painter.DrawTexture(_texture, {0, 0, width(), height()}, {0, 0, 1, 1}, color);
  } else if (_content) {
    RenderObject(*_content, painter);
  }
}

UIButton::UIButton() { opaque = true; }

std::string UIButton::title() const {
  if (auto* t = GetChildAs<UIText>("title")) return t->text();
  return {};
}

void UIButton::SetTitle(const std::string& title) {
  if (auto* t = GetChildAs<UIText>("title")) t->SetText(title);
}

void UIButton::SetState(const std::string& page) {
  if (auto* c = GetController("button")) c->SetSelectedPage(page);
}

void UIButton::ConstructFromResource() {
  onTouchBegin.Add([this](EventContext&) { SetState("down"); });
  onTouchEnd.Add([this](EventContext&) { SetState(mode == ButtonMode::Common || !selected ? "up" : "down"); });
  onClick.Add([this](EventContext&) {
    if (mode == ButtonMode::Check && changeStateOnClick) selected = !selected;
    if (mode == ButtonMode::Radio && changeStateOnClick) selected = true;
    const auto& clip = sound ? sound : UIConfig::buttonSound();
    if (clip) UIRoot::inst().PlayOneShotSound(clip, soundVolumeScale * UIConfig::buttonSoundVolumeScale());
  });
}

void UIList::SetNumItems(int count) {
  count = std::max(0, count);
  while (numChildren() > count) RemoveChild(GetChildAt(numChildren() - 1), true);
  // Stops at the first item that can't be created, since the count would otherwise never be
  // reached; the list then stays shorter than asked.
  while (numChildren() < count)
    if (!AddItemFromPool()) break;
  if (itemRenderer)
    for (int i = 0; i < numChildren(); ++i) itemRenderer(i, GetChildAt(i));
  // Placed again after the renderer, which may have changed item sizes.
  ArrangeItems();
}

UIObject* UIList::AddItemFromPool(const std::string& url) {
  UIObject* item = Package::CreateObjectFromURL(url.empty() ? defaultItem : url);
  if (!item) return nullptr;
  AddChild(item);
  item->onClick.Add([this, item](EventContext&) { onClickItem.Call(this, item); });
  ArrangeItems();
  return item;
}

// Each item starts where the one before ended plus the gap: heights 20 and 30 with a lineGap of 5
// give y 0 and 25.
void UIList::ArrangeItems() {
  float pos = 0;
  for (UIObject* c : children()) {
    if (layout == ListLayout::SingleColumn) {
      c->SetXY(0, pos);
      pos += c->height() + lineGap;
    } else {
      c->SetXY(pos, 0);
      pos += c->width() + columnGap;
    }
  }
}

}  // namespace toolkit
