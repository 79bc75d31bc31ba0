/*
 * Keeps a component's children, controllers, transitions and display gears, and passes drawing,
 * hit tests and stage changes down the tree. The child list holds plain pointers, and adding or
 * removing a child also updates its parent link and stage state. RenderObject wraps an object's
 * Draw in its transform, and a component's Draw calls RenderObject for its children, which carries
 * drawing through the whole tree.
 */
#include "toolkit/UIComponent.h"

#include <algorithm>

#include "toolkit/Painter.h"
#include "toolkit/UIController.h"
#include "toolkit/UIFilter.h"
#include "toolkit/UIPaint.h"
#include "toolkit/UITimers.h"
#include "toolkit/UITransition.h"
#include "toolkit/UITween.h"

namespace toolkit {

using engine::Vector2;

UIComponent::UIComponent() = default;
UIComponent::~UIComponent() = default;

void UIComponent::Dispose() {
  if (isDisposed()) return;
  for (auto& t : _transitions) t->Stop(false);
  // The loop walks a copy because disposing a child may run code that changes the list. The parent
  // link is cut first, so a child being disposed no longer sees this component as its parent.
  auto kids = _children;
  for (UIObject* c : kids) {
    c->_parent = nullptr;
    c->NotifyStage(false);
    c->Dispose();
  }
  _children.clear();
  _gears.clear();
  UITimers::inst().RemoveAll(this);
  UITween::Kill(this);
  UIObject::Dispose();
}

UIObject* UIComponent::AddChild(UIObject* child) { return AddChildAt(child, numChildren()); }

UIObject* UIComponent::AddChildAt(UIObject* child, int index) {
  // A rejected child is returned as well, so the return value does not show that it was added.
  if (!child || child == this || child->isDisposed()) return child;
  if (child->_parent == this) {
    SetChildIndex(child, index);
    return child;
  }
  // Leaving the old parent first keeps the child in one list at a time.
  if (child->_parent) child->_parent->RemoveChild(child);
  index = std::clamp(index, 0, numChildren());
  _children.insert(_children.begin() + index, child);
  child->_parent = this;
  // By now the child is in the list with its parent set, so code that runs on entering the stage
  // finds it in place.
  if (onStage()) child->NotifyStage(true);
  return child;
}

void UIComponent::RemoveChild(UIObject* child, bool dispose) {
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it == _children.end()) return;
  _children.erase(it);
  child->_parent = nullptr;
  child->NotifyStage(false);
  if (dispose) child->Dispose();
}

void UIComponent::RemoveChildren(bool dispose) {
  auto kids = _children;
  for (UIObject* c : kids) RemoveChild(c, dispose);
}

UIObject* UIComponent::GetChildAt(int index) const {
  return index >= 0 && index < numChildren() ? _children[index] : nullptr;
}

UIObject* UIComponent::GetChild(const std::string& n) const {
  for (UIObject* c : _children)
    if (c->name == n) return c;
  return nullptr;
}

UIObject* UIComponent::GetChildById(const std::string& i) const {
  for (UIObject* c : _children)
    if (c->id == i) return c;
  return nullptr;
}

int UIComponent::GetChildIndex(const UIObject* child) const {
  for (int i = 0; i < numChildren(); ++i)
    if (_children[i] == child) return i;
  return -1;
}

void UIComponent::SetChildIndex(UIObject* child, int index) {
  int cur = GetChildIndex(child);
  if (cur < 0) return;
  // The index counts places after the child is taken out: in A, B, C, moving A to 1 gives B, A, C.
  // AddChild on a present child passes the full count, which the clamp turns into the last place.
  _children.erase(_children.begin() + cur);
  index = std::clamp(index, 0, numChildren());
  _children.insert(_children.begin() + index, child);
}

UIController* UIComponent::AddController(std::string n, std::vector<std::string> pages) {
  _controllers.push_back(std::make_unique<UIController>(this, std::move(n), std::move(pages)));
  return _controllers.back().get();
}

UIController* UIComponent::GetController(const std::string& n) const {
  for (auto& c : _controllers)
    if (c->name == n) return c.get();
  return nullptr;
}

UIController* UIComponent::GetControllerAt(int index) const {
  return index >= 0 && index < numControllers() ? _controllers[index].get() : nullptr;
}

UITransition* UIComponent::AddTransition(std::unique_ptr<UITransition> t) {
  _transitions.push_back(std::move(t));
  return _transitions.back().get();
}

UITransition* UIComponent::GetTransition(const std::string& n) const {
  for (auto& t : _transitions)
    if (t->name == n) return t.get();
  return nullptr;
}

void UIComponent::SetDisplayGear(UIObject* child, UIController* controller, std::vector<int> pages) {
  _gears.push_back({engine::Ref<UIObject>(child), controller, std::move(pages)});
  // Applying the gear at once sets the child's visibility for the current page without waiting for
  // a page change.
  ApplyGears(controller);
}

void UIComponent::ApplyGears(UIController* controller) {
  for (auto& g : _gears) {
    if (g.controller != controller || !g.child) continue;
    // A gear with pages 0 and 2 shows its child at index 2 and hides it at 1; an empty page list
    // hides it at any index.
    bool on = std::find(g.pages.begin(), g.pages.end(), controller->selectedIndex()) != g.pages.end();
    g.child->SetVisible(on);
  }
}

void UIComponent::Draw(Painter& painter) {
  if (clipChildren) painter.PushClip({0, 0, width(), height()});
  // Drawing goes through a copy, so a Draw that adds or removes children cannot invalidate the
  // loop.
  for (UIObject* c : std::vector<UIObject*>(_children)) RenderObject(*c, painter);
  if (clipChildren) painter.PopClip();
}

UIObject* UIComponent::HitTest(Vector2 local) {
  if (!visible() || !touchable()) return nullptr;
  if (clipChildren && !Rect{0, 0, width(), height()}.Contains(local)) return nullptr;
  // Going backwards tests the topmost child first, and the first hit ends the search. Each child
  // gets the point in its own coordinates.
  for (int i = numChildren() - 1; i >= 0; --i) {
    UIObject* c = _children[i];
    if (UIObject* hit = c->HitTest(c->ParentToLocal(local))) return hit;
  }
  if (opaque && Rect{0, 0, width(), height()}.Contains(local)) return this;
  return nullptr;
}

void UIComponent::NotifyStage(bool stage) {
  // Stopping when nothing changes keeps a subtree from being told twice; otherwise the component's
  // own state changes before its children hear of it.
  if (stage == onStage()) return;
  UIObject::NotifyStage(stage);
  for (UIObject* c : std::vector<UIObject*>(_children)) c->NotifyStage(stage);
}

void RenderObject(UIObject& obj, Painter& painter) {
  if (!obj.visible() || obj.isDisposed()) return;
  // The pivot is a fraction of the size, and scaling leaves that point in place: x = 10, width
  // 100, pivot 0.5 and scale 2 give px = 50 and offset 10 + 50 - 100 = -40, so the pivot stays at
  // -40 + 50 * 2 = 60.
  float px = obj._pivotX * obj._width, py = obj._pivotY * obj._height;
  // Offset so that local (0,0) lands where LocalToParent puts it.
  Vector2 offset{obj._x + px - px * obj._scaleX, obj._y + py - py * obj._scaleY};
  painter.PushTransform(offset, {obj._scaleX, obj._scaleY}, obj._alpha);
  // The filter updates before the painting mode is read, so a mode change it makes counts in this
  // same draw.
  if (obj._filter) obj._filter->Update();
  if (obj.paintingMode())
    PaintIntoTexture(obj, painter);
  else
    obj.Draw(painter);
  painter.PopTransform();
}

}  // namespace toolkit
