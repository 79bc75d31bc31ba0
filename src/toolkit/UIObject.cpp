#include "toolkit/UIObject.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Context.h"
#include "toolkit/Painter.h"
#include "toolkit/UIComponent.h"
#include "toolkit/UIFilter.h"
#include "toolkit/UIRoot.h"

namespace toolkit {

using engine::Vector2;

namespace {
// Every UI object, live or disposed and waiting for the end of the frame, in
// the engine's context. When the engine goes they are freed quietly: no
// disposal hooks run, since what they would tell (windows, owners) goes too.
struct Pool {
  std::unordered_map<UIObject*, std::unique_ptr<UIObject>> live;
  std::vector<std::unique_ptr<UIObject>> disposed;
  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() {
    auto gone = std::move(live);
    live.clear();
    while (!disposed.empty()) {
      auto batch = std::move(disposed);
      disposed.clear();
      batch.clear();
    }
    gone.clear();
  }
};
Pool& pool() { return engine::Context::Current().Get<Pool>(); }
}  // namespace

namespace detail {
UIObject* Adopt(std::unique_ptr<UIObject> obj) {
  // Taken before the move, which leaves `obj` empty.
  UIObject* raw = obj.get();
  pool().live.emplace(raw, std::move(obj));
  return raw;
}
}  // namespace detail

void FreeDisposedObjects() {
  // Freeing one object may dispose others (a component's children), so drain until empty.
  while (!pool().disposed.empty()) {
    // The batch leaves the pool before anything is destroyed, so a Dispose called from a
    // destructor appends to the pool's list and not to the vector being cleared.
    auto batch = std::move(pool().disposed);
    pool().disposed.clear();
    batch.clear();
  }
}

int LiveObjectCount() { return static_cast<int>(pool().live.size()); }

UIObject::UIObject() = default;
UIObject::~UIObject() = default;

void UIObject::SetFilter(std::shared_ptr<UIFilter> filter) {
  // Setting the same filter again must stop here, or the filter in use would be disposed below.
  if (filter == _filter) return;
  // The new filter is in place before the old one is disposed, so code called from that Dispose
  // already sees the final state.
  auto old = std::move(_filter);
  _filter = std::move(filter);
  if (old) old->Dispose();
  if (_filter && _filter->target() != this) _filter->SetTarget(this);
}

void UIObject::Dispose() {
  if (_disposed) return;
  // Moving the pointer out leaves `_filter` null while the filter is being disposed.
  if (auto f = std::move(_filter)) f->Dispose();
  _disposed = true;
  // Leaves the parent before the listeners are cleared, so handlers are still attached if the
  // removal raises an event.
  RemoveFromParent();
  ClearRelations();
  _relationDependents.clear();
  onClick.Clear();
  onTouchBegin.Clear();
  onTouchMove.Clear();
  onTouchEnd.Clear();
  onSizeChanged.Clear();
  onPositionChanged.Clear();
  onAddedToStage.Clear();
  onRemovedFromStage.Clear();
  onPaint.Clear();
  _paintRequestors.clear();
  _paintTexture.reset();
  auto& p = pool();
  // Only ownership moves here; the memory stays valid until the disposed list is drained, so
  // callers further up the stack can finish. An object that was never adopted is just detached.
  if (auto it = p.live.find(this); it != p.live.end()) {
    p.disposed.push_back(std::move(it->second));
    p.live.erase(it);
  }
}

void UIObject::SetXY(float x, float y) {
  // An unchanged position raises no event, which also ends the recursion between objects that
  // follow each other once their values agree.
  if (x == _x && y == _y) return;
  _x = x;
  _y = y;
  OnPositionChanged();
  onPositionChanged.Call(this);
  // Iterates over a copy, since a dependent's handlers may add or remove relations; the null test
  // skips dependents that have gone.
  for (auto& d : std::vector<engine::Ref<UIObject>>(_relationDependents))
    if (d) d->ApplyRelationsFrom(this);
}

void UIObject::SetSize(float w, float h) {
  // Negative sizes become 0 before the comparison, so asking for -5 on an object already 0 wide
  // counts as no change.
  w = std::max(0.0f, w);
  h = std::max(0.0f, h);
  if (w == _width && h == _height) return;
  _width = w;
  _height = h;
  OnSizeChanged();
  onSizeChanged.Call(this);
  for (auto& d : std::vector<engine::Ref<UIObject>>(_relationDependents))
    if (d) d->ApplyRelationsFrom(this);
}

void UIObject::SetPivot(float px, float py) {
  _pivotX = px;
  _pivotY = py;
}

void UIObject::SetScale(float sx, float sy) {
  _scaleX = sx;
  _scaleY = sy;
}

void UIObject::Center() {
  if (!_parent) return;
  // Rounds down to whole units: a width of 50 in a parent of 101 gives 25.5, so x becomes 25.
  // Neither object's scale is considered.
  SetXY(std::floor((_parent->width() - _width) * 0.5f), std::floor((_parent->height() - _height) * 0.5f));
}

// Scales around the pivot, then adds the position. With x 10, width 100, pivot 0.5 and scale 2,
// local 0 maps to 10 + 50 - 50 * 2 = -40.
Vector2 UIObject::LocalToParent(Vector2 p) const {
  float px = _pivotX * _width, py = _pivotY * _height;
  return {_x + px + (p.x - px) * _scaleX, _y + py + (p.y - py) * _scaleY};
}

Vector2 UIObject::ParentToLocal(Vector2 p) const {
  float px = _pivotX * _width, py = _pivotY * _height;
  // A zero scale has no inverse, so a tiny one stands in and avoids dividing by zero.
  float sx = _scaleX == 0 ? 1e-6f : _scaleX, sy = _scaleY == 0 ? 1e-6f : _scaleY;
  return {px + (p.x - _x - px) / sx, py + (p.y - _y - py) / sy};
}

Vector2 UIObject::LocalToGlobal(Vector2 p) const {
  const UIObject* o = this;
  // The root's own transform is left out. For an object outside the root's tree, the result is in
  // the space around its topmost ancestor.
  while (o && !dynamic_cast<const UIRoot*>(o)) {
    p = o->LocalToParent(p);
    o = o->_parent;
  }
  return p;
}

// Undoes LocalToGlobal, so the steps run in reverse: the chain is gathered from this object
// upwards, then applied from the outermost ancestor down.
Vector2 UIObject::GlobalToLocal(Vector2 p) const {
  std::vector<const UIObject*> chain;
  for (const UIObject* o = this; o && !dynamic_cast<const UIRoot*>(o); o = o->_parent) chain.push_back(o);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->ParentToLocal(p);
  return p;
}

bool UIObject::IsVisibleInTree() const {
  for (const UIObject* o = this; o; o = o->_parent)
    if (!o->_visible) return false;
  return true;
}

bool UIObject::onStage() const { return _onStage; }

// The stage test comes first because inst() creates a root when none exists.
UIRoot* UIObject::root() const { return _onStage ? &UIRoot::inst() : nullptr; }

void UIObject::RemoveFromParent() {
  if (_parent) _parent->RemoveChild(this);
}

// Records the present difference as the offset to keep. A width of 80 against a target of 100
// stores -20, so a target grown to 150 gives 130.
void UIObject::AddRelation(UIObject* target, RelationType type) {
  if (!target || target == this) return;
  Relation r;
  r.target = engine::Ref<UIObject>(target);
  r.type = type;
  // A child's position is already relative to its parent's corner, so a parent target counts as
  // sitting at 0. Other targets are compared by their own x and y, which fits objects sharing a
  // parent.
  bool isParent = target == _parent;
  switch (type) {
    case RelationType::Size:
      r.delta0 = _width - target->width();
      r.delta1 = _height - target->height();
      break;
    case RelationType::Width:
      r.delta0 = _width - target->width();
      break;
    case RelationType::Height:
      r.delta1 = _height - target->height();
      break;
    case RelationType::CenterCenter:
      r.delta0 = (_x + _width * 0.5f) - ((isParent ? 0 : target->x()) + target->width() * 0.5f);
      break;
    case RelationType::MiddleMiddle:
      r.delta1 = (_y + _height * 0.5f) - ((isParent ? 0 : target->y()) + target->height() * 0.5f);
      break;
  }
  _relations.push_back(r);
  auto& deps = target->_relationDependents;
  // Listed once per target however many relations there are, as a single ApplyRelationsFrom call
  // handles them all.
  if (std::find(deps.begin(), deps.end(), this) == deps.end()) deps.emplace_back(this);
}

void UIObject::RemoveRelations(UIObject* target) {
  // Also sweeps out relations whose target no longer exists.
  std::erase_if(_relations, [&](const Relation& r) { return r.target.Get() == target || !r.target; });
  if (target)
    std::erase_if(target->_relationDependents, [&](const engine::Ref<UIObject>& d) { return d.Get() == this; });
}

void UIObject::ClearRelations() {
  for (auto& r : _relations)
    if (r.target)
      std::erase_if(r.target->_relationDependents, [&](const engine::Ref<UIObject>& d) { return d.Get() == this; });
  _relations.clear();
}

void UIObject::ApplyRelationsFrom(UIObject* target) {
  // Centre relations are applied after size ones, so a window that follows
  // both the root's size and centre ends up placed on the new size.
  bool isParent = target == _parent;
  float tx = isParent ? 0 : target->x(), ty = isParent ? 0 : target->y();
  // Works on a copy because SetSize runs handlers that may change `_relations`.
  for (auto& r : std::vector<Relation>(_relations)) {
    if (r.target.Get() != target) continue;
    switch (r.type) {
      case RelationType::Size:
        SetSize(target->width() + r.delta0, target->height() + r.delta1);
        break;
      case RelationType::Width:
        SetWidth(target->width() + r.delta0);
        break;
      case RelationType::Height:
        SetHeight(target->height() + r.delta1);
        break;
      default:
        break;
    }
  }
  for (auto& r : std::vector<Relation>(_relations)) {
    if (r.target.Get() != target) continue;
    // Uses the width set by the first pass: a width of 50 centred in a parent of 200 with offset 0
    // gives x = 100 - 25 = 75.
    if (r.type == RelationType::CenterCenter) SetX(tx + target->width() * 0.5f + r.delta0 - _width * 0.5f);
    if (r.type == RelationType::MiddleMiddle) SetY(ty + target->height() * 0.5f + r.delta1 - _height * 0.5f);
  }
}

EventListener* UIObject::GetEventListener(const std::string& type) {
  // The returned pointer refers to a member of this object, so it must not outlive it. Unknown
  // names give null.
  for (EventListener* l : {&onClick, &onTouchBegin, &onTouchMove, &onTouchEnd, &onSizeChanged, &onPositionChanged,
                           &onAddedToStage, &onRemovedFromStage, &onPaint})
    if (l->type() == type) return l;
  return nullptr;
}

void UIObject::EnterPaintingMode(int requestorId, int margin) {
  // Entering again with the same id replaces its margin instead of stacking, so one leave is
  // enough.
  for (auto& r : _paintRequestors)
    if (r.first == requestorId) {
      r.second = std::max(0, margin);
      return;
    }
  _paintRequestors.emplace_back(requestorId, std::max(0, margin));
}

void UIObject::LeavePaintingMode(int requestorId) {
  std::erase_if(_paintRequestors, [requestorId](const auto& r) { return r.first == requestorId; });
  // The texture is released only when the last requestor has left.
  if (_paintRequestors.empty()) _paintTexture.reset();
}

int UIObject::paintingMargin() const {
  int m = 0;
  for (auto& r : _paintRequestors) m = std::max(m, r.second);
  return m;
}

void UIObject::Draw(Painter&) {}

UIObject* UIObject::HitTest(Vector2 local) {
  if (!_visible || !_touchable) return nullptr;
  return Rect{0, 0, _width, _height}.Contains(local) ? this : nullptr;
}

void UIObject::NotifyStage(bool stage) {
  // Repeated notices are dropped, and the flag changes before the event so listeners read the new
  // state from onStage().
  if (_onStage == stage) return;
  _onStage = stage;
  (stage ? onAddedToStage : onRemovedFromStage).Call(this);
}

}  // namespace toolkit
