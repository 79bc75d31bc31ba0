#pragma once
// A unit of the simulated network (see SimAdNetwork). Banners draw a strip
// into the banner placeholder; interstitials and videos draw a full-screen
// card with a close button on the UI root. Views live on the main thread.

#include <functional>

#include "engine/Object.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/AdInterfaces.h"

namespace toolkit {
class UIComponent;
class UIButton;
}  // namespace toolkit

namespace engine {
class Engine;
}

namespace Ad {

// Where the simulated units draw banners, as the boot layer found it.
struct SimAdUnitState {
  std::function<toolkit::UIComponent*()> bannerParent;
};

class SimAdUnit final : public ADUnitBase, public IBanner {
 public:
  SimAdUnit() = default;
  ~SimAdUnit() override = default;

  // --- unit ---
  void Dispose() override;
  void LoadAd() override;
  void RebuildRawUnit() override;
  void Show() override;

  // --- banner ---
  void CloseOnShow() override;
  void ShowBanner() override;
  void HideBanner() override;

  // --- card (interstitials and videos) ---
  bool cardOpen() const { return _card.Get() != nullptr; }
  float cardOpenSec() const { return _cardOpenSec; }
  toolkit::UIButton* closeButton() const { return _btnClose.Get(); }
  // What the close button does: the network reports the reward and the close.
  void CloseCard();
  bool bannerDrawn() const { return _strip.Get() != nullptr; }
  bool bannerVisible() const;

  // Where banners are drawn: the banner placeholder, found by the boot layer.
  static std::function<toolkit::UIComponent*()>& calleeBannerParent();

 private:
  bool IsBannerFormat() const;
  void DrawStrip();
  void DrawCard();
  void RemoveViews();
  std::shared_ptr<SimAdUnit> self();

  // The views go with their parents when a window closes, hence weak references.
  engine::Ref<toolkit::UIComponent> _strip;
  engine::Ref<toolkit::UIComponent> _card;
  engine::Ref<toolkit::UIButton> _btnClose;
  float _cardOpenSec = 0;
  // The tap key closes an open card, as the close button does.
  int _submitHandle = 0;
  engine::Engine* _submitEngine = nullptr;
};

}  // namespace Ad
