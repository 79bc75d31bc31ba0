#include "game/screens/UIBannerPlaceHolder.h"

#include "engine/Context.h"
#include "game/ui/UIStacker.h"
#include "game/ui/WindowExtend.h"
#include "toolkit/UIConfig.h"

namespace UI::Preload {

namespace {
const std::string kBannerScene = "scn_banner";

// The session's ad-layer hooks and the built placeholder.
struct BannerState {
  BannerAdHooks::SceneQuery isAvailable;
  BannerAdHooks::SceneCall showBanner;
  BannerAdHooks::SceneCall load;
  std::function<void()> closeAllBanner;
  UIBannerPlaceHolder* holder = nullptr;
};
BannerState& S() { return engine::Context::Current().Get<BannerState>(); }
}  // namespace

BannerAdHooks::SceneQuery& BannerAdHooks::isAvailable() { return S().isAvailable; }
BannerAdHooks::SceneCall& BannerAdHooks::showBanner() { return S().showBanner; }
BannerAdHooks::SceneCall& BannerAdHooks::load() { return S().load; }
std::function<void()>& BannerAdHooks::closeAllBanner() { return S().closeAllBanner; }

UIBannerPlaceHolder* UIBannerPlaceHolder::inst() { return S().holder; }

void UIBannerPlaceHolder::ConstructFromResource() {
  ctrlState = GetController("ctrlState");
  gpHolder = toolkit::BindMember<toolkit::UIImage>(*this, "gpHolder", "UIBannerPlaceHolder");
  tlShowUp = GetTransition("tlShowUp");
  S().holder = this;
}

void UIBannerPlaceHolder::Dispose() {
  if (S().holder == this) S().holder = nullptr;
  toolkit::UIComponent::Dispose();
}

void UIBannerPlaceHolder::ShowBanner() {
  const BannerState& s = S();
  if (s.isAvailable && s.isAvailable(kBannerScene)) {
    if (s.showBanner) s.showBanner(kBannerScene);
  } else if (s.load) {
    s.load(kBannerScene);
  }
  if (!_isShowUp) {
    _isShowUp = true;
    UpdateState();
  }
}

void UIBannerPlaceHolder::HideBanner() {
  if (const auto& close = S().closeAllBanner) close();
  if (_isShowUp) {
    _isShowUp = false;
    UpdateState();
  }
}

void UIBannerPlaceHolder::UpdateState() {
  float h = _isShowUp ? kShownHeight : 0;
  SetHeight(h);
  ui::OcclusionFullWinExtend::FixBottomHeight() = h;
  ui::UIStacker::AdaptWinValidateSize();
}

void UIBannerPlaceHolder::UpdateTheme(int) {
  // The UI is drawn over the 3D scene without a camera of its own; the
  // holder's colour becomes the colour the root clears to.
  if (gpHolder) toolkit::UIConfig::SetBackgroundColor(gpHolder->color);
}

}  // namespace UI::Preload
