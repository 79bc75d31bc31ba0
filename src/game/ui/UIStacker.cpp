#include "game/ui/UIStacker.h"

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/ui/WindowExtend.h"
#include "toolkit/UIRoot.h"

namespace ui {

namespace {
// The session's UI state, the active state's name, the windows' priorities
// and where screen names are reported.
struct State {
  UI_STATE curState = UI_STATE::NONE;
  std::string curActiveState;
  std::map<WindowId, int> dictWinPriority;
  UIStacker::ReportScreenFn reportScreen;
};
State& st() { return engine::Context::Current().Get<State>(); }
}  // namespace

void UIStacker::UpdateUIState(UI_STATE state) {
  st().curState = state;
  engine::Log::Info("_curState: " + UIStateName(state));
  UpdateActiveState();
}

bool UIStacker::InGameUI() { return st().curState == UI_STATE::GAME; }
std::string UIStacker::CurStateName() { return UIStateName(st().curState); }
const std::string& UIStacker::CurActiveState() { return st().curActiveState; }
UIStacker::ReportScreenFn& UIStacker::calleeReportScreen() { return st().reportScreen; }
void UIStacker::OnWindowOpen() { UpdateActiveState(); }
void UIStacker::OnWindowClose() { UpdateActiveState(); }

toolkit::UIWindow* UIStacker::UIRootTopVisibleWin() {
  toolkit::UIRoot& root = toolkit::UIRoot::inst();
  for (int i = root.numChildren() - 1; i >= 0; --i)
    if (auto* w = dynamic_cast<toolkit::UIWindow*>(root.GetChildAt(i)); w && w->visible()) return w;
  return nullptr;
}

void UIStacker::UpdateActiveState() {
  toolkit::UIWindow* top = UIRootTopVisibleWin();
  std::string name;
  if (auto* w = dynamic_cast<WindowExtend*>(top))
    name = "WIN_" + WindowIdName(w->windowId());
  else
    name = "STATE_" + UIStateName(st().curState);
  if (name == st().curActiveState) return;
  st().curActiveState = name;
  if (const ReportScreenFn& report = st().reportScreen) report(name, name);
  engine::Log::Info("CurrentScene : [" + name + "]");
}

void UIStacker::OcclusionFullWinUpdate(bool hiddenAll) {
  toolkit::UIRoot& root = toolkit::UIRoot::inst();
  // Collected before any handler runs, so a handler that removes or reorders root children cannot
  // shift the indexes of this walk.
  std::vector<engine::Ref<toolkit::UIObject>> wins;
  for (int i = root.numChildren() - 1; i >= 0; --i)
    if (dynamic_cast<IOcclusionFullWin*>(root.GetChildAt(i))) wins.emplace_back(root.GetChildAt(i));
  bool topFound = false;
  for (auto& ref : wins) {
    auto* w = dynamic_cast<IOcclusionFullWin*>(ref.Get());
    if (!w) continue;
    if (hiddenAll) {
      w->OnOcclusUpdate(false);
      continue;
    }
    // A closing window neither gets a call nor counts as the top one. With A over B, A gets true
    // and B false; once A is closing, B gets true.
    if (w->IsOnClosing()) continue;
    w->OnOcclusUpdate(!topFound);
    topFound = true;
  }
}

void UIStacker::AdaptWinValidateSize() {
  toolkit::UIRoot& root = toolkit::UIRoot::inst();
  std::vector<engine::Ref<toolkit::UIObject>> wins;
  for (int i = root.numChildren() - 1; i >= 0; --i) wins.emplace_back(root.GetChildAt(i));
  for (auto& ref : wins)
    if (auto* a = dynamic_cast<IAdaptFullWin*>(ref.Get())) a->ValidateSize();
}

void UIStacker::InitWinPriority() { st().dictWinPriority = {{WindowId::RATE_US, 75}}; }

// An id without a table entry may open at once. Otherwise only a window on the root with a
// strictly higher number refuses it; equal numbers, such as 75 against 75, do not.
bool UIStacker::CanWinOpen(WindowId id) {
  auto it = st().dictWinPriority.find(id);
  if (it == st().dictWinPriority.end()) return true;
  toolkit::UIRoot& root = toolkit::UIRoot::inst();
  for (int i = root.numChildren() - 1; i >= 0; --i) {
    auto* w = dynamic_cast<WindowExtend*>(root.GetChildAt(i));
    if (!w || !dynamic_cast<IWinPriority*>(w)) continue;
    auto p = st().dictWinPriority.find(w->windowId());
    if (p != st().dictWinPriority.end() && p->second > it->second) return false;
  }
  return true;
}

}  // namespace ui
