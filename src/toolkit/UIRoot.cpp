#include "toolkit/UIRoot.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/Draw2D.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "toolkit/Package.h"
#include "toolkit/UBBParser.h"
#include "toolkit/UIConfig.h"
#include "toolkit/UIDraw.h"
#include "toolkit/UITimers.h"
#include "toolkit/UITween.h"
#include "toolkit/UIWidgets.h"
#include "toolkit/UIWindow.h"

namespace toolkit {

using engine::Vector2;

namespace {
// The running engine's root, made by the first inst(), in the engine's context
// (the root itself lives in the pool of UI objects beside it).
struct RootState {
  UIRoot* root = nullptr;
};
RootState& S() { return engine::Context::Current().Get<RootState>(); }
}  // namespace

UIRoot::UIRoot() {
  name = "UIRoot";
  opaque = false;
  _onStage = true;
  // Room for a few capturing objects and their per-event copies, so the first drags allocate nothing.
  _captures.reserve(4);
  _captureScratch.reserve(4);
}

UIRoot::~UIRoot() = default;

bool UIRoot::Exists() {
  if (!engine::Context::Exists()) return false;
  const RootState* s = engine::Context::Current().Find<RootState>();
  return s && s->root;
}

UIRoot& UIRoot::inst() {
  RootState& s = S();
  if (s.root) return *s.root;
  UIRoot* r = s.root = New<UIRoot>();
  if (engine::Engine::Exists()) {
    engine::Engine& e = engine::Engine::Current();
    r->_engine = &e;
    // Input before the game's updates, so handlers run before behaviours read their results.
    r->_phaseHandles.push_back(e.AddPhaseCallback(
        engine::FramePhase::BeforeUpdate,
        [] {
          if (UIRoot* root = S().root) root->Update(engine::Time::unscaledDeltaTime());
        },
        -100));
    r->_phaseHandles.push_back(e.AddPhaseCallback(
        engine::FramePhase::Render,
        [] {
          // Painting only feeds the drawing; a run that draws nothing skips it.
          if (UIRoot* root = S().root; root && engine::Engine::Current().drawsFrames()) DrawRootWithEngine(*root);
        },
        100));
    r->_phaseHandles.push_back(e.AddPhaseCallback(engine::FramePhase::EndOfFrame, [] { FreeDisposedObjects(); }));
  }
  r->FitToScreen();
  return *r;
}

void UIRoot::FitToScreen() {
  // The 2D renderer owns the design space and fits it to the surface; the
  // root is that design space. On screens taller than the design's 9:16 the
  // design grows in height at its width, so top and bottom bars sit at the
  // screen's edges instead of inside bands (and over the play) on 9:21 phones.
  // A design space someone set on purpose is kept.
  const Vector2 surface = engine::Draw2D::surfaceSize();
  if (surface.x > 0 && surface.y > 0 && engine::Draw2D::designSize() == _grownDesign) {
    const float tall = std::max(static_cast<float>(kDesignHeight), std::floor(kDesignWidth * surface.y / surface.x));
    const Vector2 wanted{static_cast<float>(kDesignWidth), tall};
    if (wanted != _grownDesign) {
      engine::Draw2D::SetDesignSize(wanted);
      _grownDesign = wanted;
    }
  }
  Vector2 design = engine::Draw2D::designSize();
  if (design.x <= 0 || design.y <= 0) design = {kDesignWidth, kDesignHeight};
  float scale = engine::Draw2D::contentScale();
  if (scale <= 0) scale = 1;
  if (design == _fittedDesign && scale == _scale) return;
  _fittedDesign = design;
  _scale = scale;
  SetSize(design.x, design.y);
  onStageResized.Call(this);
}

Vector2 UIRoot::ScreenToRoot(Vector2 s) const { return engine::Draw2D::DesignFromScreen(s); }

void UIRoot::ShowWindow(UIWindow* window) {
  if (!window || window->isDisposed()) return;
  if (window->parent() == this) {
    SetChildIndex(window, numChildren());
    return;
  }
  AddChild(window);
}

void UIRoot::HideWindow(UIWindow* window) {
  if (window) window->Hide();
}

void UIRoot::HideWindowImmediately(UIWindow* window) {
  if (window && window->parent() == this) RemoveChild(window);
}

void UIRoot::BringToFront(UIWindow* window) {
  if (window && window->parent() == this) SetChildIndex(window, numChildren());
}

UIWindow* UIRoot::GetTopWindow() const {
  for (int i = numChildren() - 1; i >= 0; --i)
    if (auto* w = dynamic_cast<UIWindow*>(GetChildAt(i))) return w;
  return nullptr;
}

UIObject* UIRoot::ObjectUnderPoint(Vector2 p) {
  for (int i = numChildren() - 1; i >= 0; --i) {
    UIObject* c = GetChildAt(i);
    if (UIObject* hit = c->HitTest(c->ParentToLocal(p))) return hit;
  }
  return nullptr;
}

void UIRoot::AddTouchMonitor(int, UIObject* target) {
  if (!target) return;
  for (auto& c : _captures)
    if (c.Get() == target) return;
  _captures.emplace_back(target);
}

void UIRoot::Bubble(EventListener UIObject::*event, UIObject* from, InputEvent& input, bool collectCapture) {
  EventContext ctx;
  ctx.initiator = from;
  ctx.inputEvent = &input;
  // On spare storage kept from event to event (a nested dispatch finds the
  // spare empty and makes its own), so a tap allocates nothing.
  std::vector<engine::Ref<UIObject>> chain;
  chain.swap(_bubbleScratch);
  chain.clear();
  for (UIObject* o = from; o && o != this; o = o->parent()) chain.emplace_back(o);
  for (auto& ref : chain) {
    UIObject* o = ref.Get();
    if (!o || o->isDisposed()) continue;
    ctx.sender = o;
    ctx.type = (o->*event).type();
    ctx.ResetForNextListener();
    (o->*event).Call(ctx);
    if (collectCapture && ctx.captureRequested()) AddTouchMonitor(input.touchId, o);
    if (ctx.stopped()) break;
  }
  chain.clear();
  if (chain.capacity() > _bubbleScratch.capacity()) _bubbleScratch.swap(chain);
}

void UIRoot::ProcessPointer(PointerPhase phase, Vector2 p, int touchId) {
  InputEvent input;
  input.x = p.x;
  input.y = p.y;
  input.touchId = touchId;
  _lastPointer = p;
  switch (phase) {
    case PointerPhase::Down: {
      _pointerDown = true;
      _captures.clear();
      UIObject* target = ObjectUnderPoint(p);
      _beginTarget.Reset(target);
      if (target) Bubble(&UIObject::onTouchBegin, target, input, true);
      break;
    }
    case PointerPhase::Move: {
      if (!_pointerDown) return;
      // A copy, as handlers may change the captures; its storage is kept for
      // the next move (a nested dispatch finds the spare empty and makes its own).
      std::vector<engine::Ref<UIObject>> captures;
      captures.swap(_captureScratch);
      captures.assign(_captures.begin(), _captures.end());
      for (auto& c : captures) {
        UIObject* o = c.Get();
        if (!o || o->isDisposed()) continue;
        EventContext ctx;
        ctx.sender = ctx.initiator = o;
        ctx.type = o->onTouchMove.type();
        ctx.inputEvent = &input;
        o->onTouchMove.Call(ctx);
      }
      captures.clear();
      _captureScratch.swap(captures);
      break;
    }
    case PointerPhase::Up: {
      if (!_pointerDown) return;
      _pointerDown = false;
      // The captures move out (the list is left empty, on the spare storage).
      std::vector<engine::Ref<UIObject>> captures;
      captures.swap(_captureScratch);
      captures.clear();
      captures.swap(_captures);
      UIObject* begin = _beginTarget.Get();
      if (begin && begin->isDisposed()) begin = nullptr;
      // End goes to the begin target's chain, and to captures outside that chain.
      std::vector<UIObject*> chain;
      chain.swap(_chainScratch);
      chain.clear();
      for (UIObject* o = begin; o && o != this; o = o->parent()) chain.push_back(o);
      if (begin) Bubble(&UIObject::onTouchEnd, begin, input, false);
      for (auto& c : captures) {
        UIObject* o = c.Get();
        if (!o || o->isDisposed() || std::find(chain.begin(), chain.end(), o) != chain.end()) continue;
        EventContext ctx;
        ctx.sender = ctx.initiator = o;
        ctx.type = o->onTouchEnd.type();
        ctx.inputEvent = &input;
        o->onTouchEnd.Call(ctx);
      }
      captures.clear();
      _captureScratch.swap(captures);
      _chainScratch.swap(chain);
      // A click is a release over the object the touch began on (or inside it).
      begin = _beginTarget.Get();
      _beginTarget.Reset();
      if (!begin || begin->isDisposed() || !begin->onStage()) break;
      UIObject* hit = ObjectUnderPoint(p);
      bool inside = false;
      for (UIObject* o = hit; o; o = o->parent())
        if (o == begin) inside = true;
      if (inside) Bubble(&UIObject::onClick, begin, input, false);
      break;
    }
  }
}

void UIRoot::PollEngineInput() {
  using engine::Input;
  using engine::TouchPhase;
  if (Input::touchCount() > 0) {
    engine::Touch t = Input::GetTouch(0);
    Vector2 p = ScreenToRoot(t.position);
    switch (t.phase) {
      case TouchPhase::Began:
        ProcessPointer(PointerPhase::Down, p, t.fingerId);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (!_pointerDown)
          ProcessPointer(PointerPhase::Down, p, t.fingerId);
        else if (p != _lastPointer)
          ProcessPointer(PointerPhase::Move, p, t.fingerId);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (_pointerDown && p != _lastPointer) ProcessPointer(PointerPhase::Move, p, t.fingerId);
        ProcessPointer(PointerPhase::Up, p, t.fingerId);
        break;
    }
    return;
  }
  Vector2 m = ScreenToRoot(Input::mousePosition());
  if (Input::GetMouseButtonDown(0))
    ProcessPointer(PointerPhase::Down, m);
  else if (Input::GetMouseButton(0) && m != _lastPointer)
    ProcessPointer(PointerPhase::Move, m);
  if (Input::GetMouseButtonUp(0)) ProcessPointer(PointerPhase::Up, m);
}

void UIRoot::PlayOneShotSound(const std::shared_ptr<UIAudioClip>& clip, float volumeScale) {
  if (!soundEnabled || !clip || !clip->clip()) return;
  _played.push_back(clip);
  if (_played.size() > 16) _played.erase(_played.begin());
  if (soundPlayer) soundPlayer(*clip, soundVolume * volumeScale);
}

void UIRoot::Update(float dt) {
  FitToScreen();
  PollEngineInput();
  UITimers::inst().Update(dt);
  UITween::Update(dt);
  // Over a snapshot, as windows may open or close others. The snapshot's
  // storage is kept between frames (taken out while in use, so an update
  // that runs inside another still has its own).
  std::vector<UIObject*> snapshot;
  snapshot.swap(_updateSnapshot);
  snapshot.assign(children().begin(), children().end());
  for (UIObject* c : snapshot)
    if (auto* w = dynamic_cast<UIWindow*>(c); w && !w->isDisposed() && w->parent() == this) w->UpdateOnStage();
  snapshot.clear();
  _updateSnapshot.swap(snapshot);
}

void UIRoot::Render(Painter& painter) {
  painter.PushTransform({0, 0}, {1, 1}, 1);
  Draw(painter);
  painter.PopTransform();
}

}  // namespace toolkit
