/*
 * Carries a window through loading, showing and hiding. Show and hide requests go to the UI root,
 * and the resulting stage change comes back through NotifyStage, which starts Init the first time
 * and the show animation later. _loading and _inited keep the setup from starting twice.
 */
#include "toolkit/UIWindow.h"

#include "toolkit/UIRoot.h"

namespace toolkit {

UIWindow::UIWindow() {
  opaque = true;
  // Touches anywhere on a window bring it forward.
  onTouchBegin.Add([this](EventContext&) {
    if (bringToFrontOnClick && isShowing() && !isTop()) BringToFront();
  });
}

UIWindow::~UIWindow() = default;

void UIWindow::Dispose() {
  if (isDisposed()) return;
  if (parent()) UIRoot::inst().HideWindowImmediately(this);
  _sources.clear();
  UIComponent::Dispose();
}

void UIWindow::SetContentPane(UIComponent* pane) {
  if (pane == _contentPane) return;
  if (_contentPane) RemoveChild(_contentPane);
  _contentPane = pane;
  // Cleared along with the pane it was found in; it stays null if the new pane has no component
  // named "frame".
  _frame = nullptr;
  if (!pane) return;
  // The content takes the touches over its whole rectangle, so a tap on its
  // background never falls through to what lies below (a modal layer, say).
  pane->opaque = true;
  AddChild(pane);
  SetSize(pane->width(), pane->height());
  _frame = dynamic_cast<UIComponent*>(pane->GetChild("frame"));
}

void UIWindow::Show() { UIRoot::inst().ShowWindow(this); }
void UIWindow::Hide() {
  if (isShowing()) DoHideAnimation();
}
void UIWindow::HideImmediately() { UIRoot::inst().HideWindowImmediately(this); }
bool UIWindow::isTop() const { return UIRoot::Exists() && UIRoot::inst().GetTopWindow() == this; }
void UIWindow::BringToFront() { UIRoot::inst().BringToFront(this); }

void UIWindow::AddUISource(std::unique_ptr<IUISource> source) {
  if (source) _sources.push_back(std::move(source));
}

void UIWindow::Init() {
  if (_inited || _loading) return;
  bool all = true;
  for (auto& s : _sources) all = all && s->loaded();
  if (all) {
    InitFinished();
    return;
  }
  _loading = true;
  engine::Ref<UIObject> self(this);
  for (auto& s : _sources) {
    if (s->loaded()) continue;
    s->Load([self] {
      auto* w = dynamic_cast<UIWindow*>(self.Get());
      // A source may report late, after the window was disposed or another callback already
      // finished the loading.
      if (!w || w->isDisposed() || !w->_loading) return;
      for (auto& x : w->_sources)
        if (!x->loaded()) return;
      w->_loading = false;
      w->InitFinished();
    });
    // OnInit may have disposed the window by now, which empties _sources, so the loop must not
    // step on.
    if (!_loading || isDisposed()) return;  // everything finished inside the call
  }
}

void UIWindow::InitFinished() {
  _inited = true;
  OnInit();
  // A window hidden while loading is still initialised, but its animation waits for the next show.
  if (isShowing() && !isDisposed()) DoShowAnimation();
}

void UIWindow::NotifyStage(bool stage) {
  bool was = onStage();
  UIComponent::NotifyStage(stage);
  // A repeated notice of the same state must not replay the animation or OnHide.
  if (was == stage) return;
  if (stage) {
    if (!_inited)
      Init();
    else
      DoShowAnimation();
  } else {
    OnHide();
  }
}

}  // namespace toolkit
