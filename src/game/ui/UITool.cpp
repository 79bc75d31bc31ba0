#include "game/ui/UITool.h"

#include <algorithm>

#include "engine/Bundle.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "toolkit/Package.h"

namespace ui {

namespace {
// The session's UI packages (added, kept across restarts), the callbacks
// waiting on packages in flight, the bundle hooks and the UI folder.
struct State {
  std::vector<std::string> lstPackAdded;
  std::vector<std::string> lstPackPersistence;
  std::map<std::string, std::vector<app::DelegateDef::calleeVoid>> dicLoadingCallBack;
  UITool::UseBandleFn calleeUseBandleMode;
  UITool::LoadBandleFn calleeLoadBandle;
  std::string uiDir{"UI/"};
};
State& st() { return engine::Context::Current().Get<State>(); }
bool Contains(const std::vector<std::string>& l, const std::string& s) {
  return std::find(l.begin(), l.end(), s) != l.end();
}
}  // namespace

const std::vector<std::string>& UITool::PackAdded() { return st().lstPackAdded; }
const std::vector<std::string>& UITool::PackPersistence() { return st().lstPackPersistence; }
std::string& UITool::UI_DIR() { return st().uiDir; }
bool UITool::IsLoading(const std::string& n) { return st().dicLoadingCallBack.count(n) > 0; }

void UITool::LoadUIPack(const std::string& packageName, bool needDisposeWhenRestart) {
  LoadUIPack(packageName, nullptr, needDisposeWhenRestart, "");
}

void UITool::LoadUIPack(const std::string& packageName, const app::DelegateDef::calleeVoid& onComplete,
                        bool needDisposeWhenRestart, const std::string& dirOffset) {
  if (!needDisposeWhenRestart && !Contains(st().lstPackPersistence, packageName))
    st().lstPackPersistence.push_back(packageName);
  if (Contains(st().lstPackAdded, packageName)) {
    if (onComplete) onComplete();
    return;
  }
  if (auto it = st().dicLoadingCallBack.find(packageName); it != st().dicLoadingCallBack.end()) {
    auto& list = it->second;
    if (std::find(list.begin(), list.end(), onComplete) == list.end()) list.push_back(onComplete);
    return;
  }
  st().dicLoadingCallBack[packageName] = {onComplete};
  if (st().calleeUseBandleMode && st().calleeUseBandleMode(packageName)) {
    // Bundle mode without a bundle loader can never deliver: the waiters hear
    // the failure now instead of waiting for ever.
    if (!st().calleeLoadBandle) {
      OnPackFailed(packageName);
      return;
    }
    // A failed bundle may come back without a name of its own; its failure is
    // then reported under the package asked for, so these waiters are released.
    st().calleeLoadBandle(packageName,
                          [packageName](const std::shared_ptr<engine::Bundle>& ab, const std::string& name) {
                            OnPackBandleLoaded(ab, (ab || !name.empty()) ? name : packageName);
                          });
    return;
  }
  if (toolkit::Package::AddPackage(st().uiDir + dirOffset + packageName))
    OnPackAdded(packageName);
  else
    OnPackFailed(packageName);
}

void UITool::OnPackAdded(const std::string& name) {
  if (!Contains(st().lstPackAdded, name)) st().lstPackAdded.push_back(name);
  auto it = st().dicLoadingCallBack.find(name);
  if (it == st().dicLoadingCallBack.end()) return;
  // The list is moved out and its entry erased before any call, since a callback may start other
  // loads and change the map. The name is already in lstPackAdded, so a callback asking for this
  // package again is answered at once.
  auto callbacks = std::move(it->second);
  st().dicLoadingCallBack.erase(it);
  for (auto& cb : callbacks)
    if (cb) cb();
}

void UITool::OnPackFailed(const std::string& name) {
  // A package that cannot be added is reported once, and every caller still
  // hears back so that nothing waits for ever; its windows then find no skin.
  engine::Log::Error("@UITool can't load UI package " + name);
  auto it = st().dicLoadingCallBack.find(name);
  if (it == st().dicLoadingCallBack.end()) return;
  auto callbacks = std::move(it->second);
  // With the entry gone and the name not added, the next request tries the load afresh.
  st().dicLoadingCallBack.erase(it);
  for (auto& cb : callbacks)
    if (cb) cb();
}

void UITool::OnPackBandleLoaded(const std::shared_ptr<engine::Bundle>& ab, const std::string& packNameIn) {
  std::string packName = packNameIn.empty() && ab ? ab->resourcePath() : packNameIn;
  std::string bytes;
  // Tested from left to right: a null bundle, a missing entry such as "Preload_pkg" or bytes that
  // are refused all end in OnPackFailed.
  if (ab && ab->ReadBytes(packName + "_pkg", bytes) &&
      toolkit::Package::AddPackageFromBytes(bytes, "bundle:" + packName)) {
    OnPackAdded(packName);
  } else {
    OnPackFailed(packName);
  }
}

void UITool::RemovePackage(const std::string& packageName) {
  // A package that is still loading is not in this list, so it is left alone.
  if (!Contains(st().lstPackAdded, packageName)) return;
  toolkit::Package::RemovePackage(packageName);
  std::erase(st().lstPackAdded, packageName);
}

void UITool::RemoveAllPackage() {
  // A copy, because RemovePackage erases from the list being walked.
  auto names = st().lstPackAdded;
  for (auto& n : names)
    if (!Contains(st().lstPackPersistence, n)) RemovePackage(n);
}

void UITool::Init4ABMode(UseBandleFn calleeUseBandle, LoadBandleFn calleeLoadBandle) {
  st().calleeUseBandleMode = std::move(calleeUseBandle);
  st().calleeLoadBandle = std::move(calleeLoadBandle);
}

}  // namespace ui
