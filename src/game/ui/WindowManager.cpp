#include "game/ui/WindowManager.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/ui/WindowExtend.h"

namespace ui {

namespace {
// The session's window registry, the windows opening, open and closing, and
// the live instances.
struct State {
  std::map<WindowId, std::unique_ptr<WindowInfo>> dicWindowInfo;
  // An id can be in two lists at once: it stays in the opened list while its window closes, while
  // it is hidden, and while it is being shown again.
  std::vector<WindowId> lstOpeningWindow, lstOpenedWindow, lstClosingWindow;
  // Live instances by uuid, in insertion order.
  std::vector<std::pair<std::string, engine::Ref<toolkit::UIObject>>> dicInstancedWindow;
};
State& st() { return engine::Context::Current().Get<State>(); }
bool Has(const std::vector<WindowId>& l, WindowId id) { return std::find(l.begin(), l.end(), id) != l.end(); }
void AddOnce(std::vector<WindowId>& l, WindowId id) {
  if (!Has(l, id)) l.push_back(id);
}
void Forget(const std::string& uuid) {
  std::erase_if(st().dicInstancedWindow, [&](const auto& e) { return e.first == uuid; });
}
}  // namespace

void WindowManager::RemoveId(std::vector<WindowId>& list, WindowId id) { std::erase(list, id); }

void WindowManager::Register(WindowId windowId, const std::string& packageName, const BinderType& binderType,
                             const SkinType& uiType, const WindowType& windowType, bool multiOpen) {
  VAVU_CHECK_AT(Warning, !st().dicWindowInfo.count(windowId), "@WindowManager registered " + WindowIdName(windowId));
  auto info = std::make_unique<WindowInfo>();
  info->windowId = windowId;
  info->packageName = packageName;
  info->binderType = binderType;
  info->skinType = uiType;
  info->windowType = windowType;
  info->multiOpen = multiOpen;
  st().dicWindowInfo[windowId] = std::move(info);
}

const WindowInfo* WindowManager::GetWindowInfo(WindowId windowId) {
  auto it = st().dicWindowInfo.find(windowId);
  VAVU_CHECK_AT(Warning, it != st().dicWindowInfo.end(), "@WindowManager unregister " + WindowIdName(windowId),
                nullptr);
  return it->second.get();
}

// If several ids share a window class, the first in id order is returned. Unlike the lookup by id,
// a miss is not logged.
const WindowInfo* WindowManager::GetWindowInfo(std::type_index windowType) {
  for (auto& [id, info] : st().dicWindowInfo)
    if (info->windowType.type == windowType) return info.get();
  return nullptr;
}

WindowExtend* WindowManager::GetWindow(const std::string& uuid) {
  for (auto& [key, ref] : st().dicInstancedWindow)
    if (key == uuid) return dynamic_cast<WindowExtend*>(ref.Get());
  return nullptr;
}

// With several instances of a multi-open window this gives the oldest one still listed; GetWindows
// gives the keys of them all.
WindowExtend* WindowManager::GetWindow(WindowId windowId) {
  for (auto& [key, ref] : st().dicInstancedWindow)
    if (auto* w = dynamic_cast<WindowExtend*>(ref.Get()); w && w->windowId() == windowId) return w;
  return nullptr;
}

std::vector<std::string> WindowManager::GetWindows(WindowId windowId) {
  std::vector<std::string> out;
  for (auto& [key, ref] : st().dicInstancedWindow)
    if (auto* w = dynamic_cast<WindowExtend*>(ref.Get()); w && w->windowId() == windowId) out.push_back(key);
  return out;
}

bool WindowManager::HasWindowInStage() {
  for (auto& [key, ref] : st().dicInstancedWindow)
    if (ref && ref->onStage()) return true;
  return false;
}

bool WindowManager::IsOpened(WindowId id) { return Has(st().lstOpenedWindow, id); }
bool WindowManager::IsOpening(WindowId id) { return Has(st().lstOpeningWindow, id); }
bool WindowManager::IsClosing(WindowId id) { return Has(st().lstClosingWindow, id); }

void WindowManager::Open(WindowId windowId, const WindowArgs& values) { Open(windowId, nullptr, values); }

void WindowManager::Open(WindowId windowId, const app::DelegateDef::calleeVoid& onOpened, const WindowArgs& values) {
  const WindowInfo* info = GetWindowInfo(windowId);
  if (!info) return;
  if (!info->multiOpen) {
    VAVU_CHECK_AT(Warning, !IsOpening(windowId), "@WindowManager can't open opening window " + WindowIdName(windowId));
    VAVU_CHECK_AT(Warning, !IsClosing(windowId), "@WindowManager can't open closing window " + WindowIdName(windowId));
    if (IsOpened(windowId)) {
      WindowExtend* win = GetWindow(windowId);
      VAVU_CHECK_AT(Warning, !win || !win->isShowing(),
                    "@WindowManager window has added into stage " + WindowIdName(windowId));
      if (win) {
        // Hidden with onlyHideWhenClose: the same instance shows again.
        win->onOpened.Add([windowId, onOpened, w = engine::Ref<toolkit::UIObject>(win)](toolkit::EventContext&) {
          if (auto* self = dynamic_cast<WindowExtend*>(w.Get())) self->onOpened.Clear();
          RemoveId(st().lstOpeningWindow, windowId);
          if (onOpened) onOpened();
        });
        AddOnce(st().lstOpeningWindow, windowId);
        win->ReShow(values);
        return;
      }
      // The opened instance is gone (disposed from outside): start afresh.
      RemoveId(st().lstOpenedWindow, windowId);
    }
  }
  if (!info->windowType.create) return;
  WindowExtend* win = info->windowType.create(values);
  if (!win) return;
  win->AttachInfo(*info);
  st().dicInstancedWindow.emplace_back(win->uuid, engine::Ref<toolkit::UIObject>(win));
  bool multi = info->multiOpen;
  win->onOpened.Add([windowId, multi, onOpened, w = engine::Ref<toolkit::UIObject>(win)](toolkit::EventContext&) {
    if (auto* self = dynamic_cast<WindowExtend*>(w.Get())) self->onOpened.Clear();
    if (!multi) {
      RemoveId(st().lstOpeningWindow, windowId);
      AddOnce(st().lstOpenedWindow, windowId);
    }
    if (onOpened) onOpened();
  });
  if (!multi) AddOnce(st().lstOpeningWindow, windowId);
  win->Show();
}

bool WindowManager::CanClose(const std::string& uuid) {
  WindowExtend* win = GetWindow(uuid);
  const WindowInfo* info = win ? win->windowInfo() : nullptr;
  if (!info) return false;
  return info->multiOpen || (!IsOpening(info->windowId) && !IsClosing(info->windowId));
}

void WindowManager::Close(const std::string& uuid, bool onlyHideWhenClose) {
  WindowExtend* win = GetWindow(uuid);
  if (!win) return;
  const WindowInfo* info = win->windowInfo();
  if (!info) return;
  WindowId id = info->windowId;
  bool multi = info->multiOpen;
  if (!multi) {
    VAVU_CHECK_AT(Warning, !IsOpening(id), "@WindowManager can't close opening window " + WindowIdName(id));
    VAVU_CHECK_AT(Warning, !IsClosing(id), "@WindowManager can't close closing window " + WindowIdName(id));
  }
  win->onClosed.Add(
      [id, multi, onlyHideWhenClose, uuid, w = engine::Ref<toolkit::UIObject>(win)](toolkit::EventContext&) {
        auto* self = dynamic_cast<WindowExtend*>(w.Get());
        if (self) self->onClosed.Clear();
        // The window may have refused to only hide (a multi-open one); its own flag decides.
        bool onlyHide = self ? self->onlyHideWhenClose : onlyHideWhenClose;
        if (!multi) RemoveId(st().lstClosingWindow, id);
        if (!onlyHide) {
          if (!multi) RemoveId(st().lstOpenedWindow, id);
          Forget(uuid);
        }
      });
  if (!multi) AddOnce(st().lstClosingWindow, id);
  win->onlyHideWhenClose = onlyHideWhenClose;
  win->Hide();
  // A window that was not on the stage (hidden earlier) has nothing to hide:
  // finish its close now, or it would stay "closing" for ever.
  if (!win->isShowing() && !win->onClosed.IsEmpty() && !win->isDisposed()) {
    win->onClosed.Call(win);
    if (!onlyHideWhenClose) win->Dispose();
  }
}

void WindowManager::Close(WindowId windowId, bool onlyHideWhenClose) {
  if (!GetWindowInfo(windowId)) return;
  for (auto& uuid : GetWindows(windowId)) Close(uuid, onlyHideWhenClose);
}

void WindowManager::CloseAllWindow() {
  std::vector<std::string> keys;
  // Keys are copied first because Close can erase entries from the list while the loop runs. A
  // single-open window in the middle of a transition is refused by Close and stays.
  for (auto& [k, r] : st().dicInstancedWindow) keys.push_back(k);
  for (auto& k : keys) Close(k, false);
}

void WindowManager::CloseAllWindowWithout(WindowId id) {
  std::vector<std::string> keys;
  for (auto& [k, r] : st().dicInstancedWindow)
    if (auto* w = dynamic_cast<WindowExtend*>(r.Get()); w && w->windowId() != id) keys.push_back(k);
  for (auto& k : keys) Close(k, false);
}

void WindowManager::Abandon(const std::string& uuid) {
  WindowExtend* win = GetWindow(uuid);
  if (win) {
    WindowId id = win->windowId();
    RemoveId(st().lstOpeningWindow, id);
    RemoveId(st().lstOpenedWindow, id);
    RemoveId(st().lstClosingWindow, id);
    // Cleared before hiding, so neither the caller's onOpened nor a pending close listener runs
    // for an abandoned window.
    win->onOpened.Clear();
    win->onClosed.Clear();
    win->onlyHideWhenClose = true;  // no second disposal from its own hide
    win->HideImmediately();
    win->Dispose();
  }
  // Done even when no window was found, so a key whose object is gone leaves the list as well.
  Forget(uuid);
}

}  // namespace ui
