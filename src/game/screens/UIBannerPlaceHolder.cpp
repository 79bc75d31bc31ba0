#include "game/screens/UIBannerPlaceHolder.h"

#include "game/ui/UIStacker.h"
#include "game/ui/WindowExtend.h"
#include "toolkit/UIConfig.h"

namespace UI::Preload {

namespace {
const std::string kBannerScene = "scn_banner";
}

void UIBannerPlaceHolder::ConstructFromResource() {
  ctrlState = GetController("ctrlState");
  gpHolder = toolkit::BindMember<toolkit::UIImage>(*this, "gpHolder", "UIBannerPlaceHolder");
  tlShowUp = GetTransition("tlShowUp");
  inst = this;
}

void UIBannerPlaceHolder::Dispose() {
  if (inst == this) inst = nullptr;
  toolkit::UIComponent::Dispose();
}

void UIBannerPlaceHolder::ShowBanner() {
  if (BannerAdHooks::isAvailable && BannerAdHooks::isAvailable(kBannerScene)) {
    if (BannerAdHooks::showBanner) BannerAdHooks::showBanner(kBannerScene);
  } else if (BannerAdHooks::load) {
    BannerAdHooks::load(kBannerScene);
  }
  if (!_isShowUp) {
    _isShowUp = true;
    UpdateState();
  }
}

void UIBannerPlaceHolder::HideBanner() {
  if (BannerAdHooks::closeAllBanner) BannerAdHooks::closeAllBanner();
  if (_isShowUp) {
    _isShowUp = false;
    UpdateState();
  }
}

void UIBannerPlaceHolder::UpdateState() {
  float h = _isShowUp ? kShownHeight : 0;
  SetHeight(h);
  ui::OcclusionFullWinExtend::FixBottomHeight = h;
  ui::UIStacker::AdaptWinValidateSize();
}

void UIBannerPlaceHolder::UpdateTheme(int) {
  // The UI is drawn over the 3D scene without a camera of its own; the
  // holder's colour becomes the colour the root clears to.
  if (gpHolder) toolkit::UIConfig::SetBackgroundColor(gpHolder->color);
}

}  // namespace UI::Preload
