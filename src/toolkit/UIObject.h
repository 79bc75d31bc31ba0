#pragma once
// The base of everything shown by the UI toolkit: position, size, pivot,
// scale, alpha, visibility, touchability, its parent, relations to other
// objects and its events. Sections: creation and disposal; geometry;
// appearance and input flags; relations; events; painting mode; hooks.
//
// UI objects are made with toolkit::New<T>(...) and live in one pool until
// Dispose(), which detaches them at once and frees them at the end of the
// frame, so a handler may dispose its own object safely.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "toolkit/Events.h"

namespace engine {
class Texture;
}

namespace toolkit {

class UIComponent;
class UIFilter;
class UIRoot;
class Painter;
class PackageItem;

enum class RelationType { Size, Width, Height, CenterCenter, MiddleMiddle };

class UIObject : public engine::Object {
 public:
  UIObject();
  ~UIObject() override;

  // --- creation and disposal ---
  virtual void Dispose();
  bool isDisposed() const { return _disposed; }
  std::string id;  // the element id inside its package component ("" when made in code)
  std::any data;   // free slot for callers
  // The package item this object was created from (null when made in code).
  const PackageItem* packageItem() const { return _packageItem; }

  // --- geometry (UI units, y down, relative to the parent's top-left) ---
  float x() const { return _x; }
  float y() const { return _y; }
  engine::Vector2 xy() const { return {_x, _y}; }
  void SetXY(float x, float y);
  void SetX(float v) { SetXY(v, _y); }
  void SetY(float v) { SetXY(_x, v); }
  float width() const { return _width; }
  float height() const { return _height; }
  engine::Vector2 size() const { return {_width, _height}; }
  void SetSize(float w, float h);
  void SetWidth(float w) { SetSize(w, _height); }
  void SetHeight(float h) { SetSize(_width, h); }
  // Scaling happens around the pivot (fractions of the size); the position
  // stays the top-left corner of the unscaled box.
  engine::Vector2 pivot() const { return {_pivotX, _pivotY}; }
  void SetPivot(float px, float py);
  float scaleX() const { return _scaleX; }
  float scaleY() const { return _scaleY; }
  void SetScale(float sx, float sy);
  void Center();  // centres this object in its parent

  // Converts between this object's local coordinates and the root's.
  engine::Vector2 LocalToGlobal(engine::Vector2 p) const;
  engine::Vector2 GlobalToLocal(engine::Vector2 p) const;
  // From this object's local coordinates into its parent's.
  engine::Vector2 LocalToParent(engine::Vector2 p) const;
  engine::Vector2 ParentToLocal(engine::Vector2 p) const;

  // --- appearance and input ---
  float alpha() const { return _alpha; }
  void SetAlpha(float a) { _alpha = engine::Math::Clamp01(a); }
  bool visible() const { return _visible; }
  void SetVisible(bool v) { _visible = v; }
  bool touchable() const { return _touchable; }
  void SetTouchable(bool t) { _touchable = t; }
  // Visible here and in every parent up to the root.
  bool IsVisibleInTree() const;

  UIComponent* parent() const { return _parent; }
  bool onStage() const;
  UIRoot* root() const;
  void RemoveFromParent();

  // --- relations: follow another object's size or centre ---
  void AddRelation(UIObject* target, RelationType type);
  void RemoveRelations(UIObject* target);
  void ClearRelations();

  // --- events ---
  EventListener onClick{"onClick"};
  EventListener onTouchBegin{"onTouchBegin"};
  EventListener onTouchMove{"onTouchMove"};
  EventListener onTouchEnd{"onTouchEnd"};
  EventListener onSizeChanged{"onSizeChanged"};
  EventListener onPositionChanged{"onPositionChanged"};
  EventListener onAddedToStage{"onAddedToStage"};
  EventListener onRemovedFromStage{"onRemovedFromStage"};
  EventListener onPaint{"onPaint"};
  EventListener* GetEventListener(const std::string& type);

  // --- painting mode: draw this object into a texture of its own ---
  // Each requestor enters and leaves with its own id; the object stays in
  // painting mode while any requestor holds it. `margin` extends the painted
  // area on every side (pixels).
  void EnterPaintingMode(int requestorId, int margin = 0);
  void LeavePaintingMode(int requestorId);
  bool paintingMode() const { return !_paintRequestors.empty(); }
  // The texture of the last paint (null before the first one).
  const std::shared_ptr<engine::Texture>& paintingTexture() const { return _paintTexture; }
  // The widest margin any requestor asked for.
  int paintingMargin() const;

  // --- filter (toolkit/UIFilter.h) ---
  const std::shared_ptr<UIFilter>& filter() const { return _filter; }
  // Disposes the previous filter and attaches the new one (null removes it).
  void SetFilter(std::shared_ptr<UIFilter> filter);

  // --- overridable hooks ---
  // Draws the object in its local coordinates (the painter carries the transform).
  virtual void Draw(Painter& painter);
  // The deepest touchable object under a point in local coordinates, or null.
  virtual UIObject* HitTest(engine::Vector2 local);
  // Used by the root to deliver stage entry and exit.
  virtual void NotifyStage(bool onStage);

 protected:
  virtual void OnSizeChanged() {}
  virtual void OnPositionChanged() {}

 private:
  friend class UIComponent;
  friend class UIRoot;
  friend class PackageLoader;
  friend void RenderObject(UIObject& obj, Painter& painter);
  friend void PaintIntoTexture(UIObject& obj, Painter& screen);
  void ApplyRelationsFrom(UIObject* target);

  struct Relation {
    engine::Ref<UIObject> target;
    RelationType type;
    float delta0 = 0;  // width or x difference when the relation was made
    float delta1 = 0;  // height or y difference
  };

  float _x = 0, _y = 0, _width = 0, _height = 0;
  float _pivotX = 0, _pivotY = 0;
  float _scaleX = 1, _scaleY = 1;
  float _alpha = 1;
  bool _visible = true;
  bool _touchable = true;
  bool _disposed = false;
  bool _onStage = false;
  UIComponent* _parent = nullptr;
  const PackageItem* _packageItem = nullptr;
  std::vector<Relation> _relations;
  std::vector<engine::Ref<UIObject>> _relationDependents;
  std::vector<std::pair<int, int>> _paintRequestors;  // (requestor id, margin)
  std::shared_ptr<engine::Texture> _paintTexture;
  std::shared_ptr<UIFilter> _filter;
};

namespace detail {
UIObject* Adopt(std::unique_ptr<UIObject> obj);
}

// Makes a UI object that lives until it is disposed (or the toolkit is reset).
template <class T, class... Args>
T* New(Args&&... args) {
  return static_cast<T*>(detail::Adopt(std::make_unique<T>(std::forward<Args>(args)...)));
}

// Objects disposed this frame are freed here (called by the root at the end of each frame).
void FreeDisposedObjects();
int LiveObjectCount();

}  // namespace toolkit
