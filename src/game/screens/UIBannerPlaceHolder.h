#pragma once
// The bottom banner placeholder: keeps room for the banner ad at the bottom
// of full-screen windows while the banner shows.

#include "game/screens/PreloadBinder.h"

#include <functional>
#include <string>

namespace UI::Preload {

// How the placeholder reaches the ad layer; the ad agent fills these in for
// the session. Empty hooks mean there is no ad layer: the placeholder still
// keeps room.
struct BannerAdHooks {
  using SceneQuery = std::function<bool(const std::string& scene)>;
  using SceneCall = std::function<void(const std::string& scene)>;
  static SceneQuery& isAvailable();
  static SceneCall& showBanner();
  static SceneCall& load();
  static std::function<void()>& closeAllBanner();
};

class UIBannerPlaceHolder : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIBannerPlaceHolder, "BannerPlaceHolder", "ui://q1gudxmw9a0l2why")
  // The session's placeholder (null while none is built).
  static UIBannerPlaceHolder* inst();
  static constexpr float kShownHeight = 70;

  toolkit::UIController* ctrlState = nullptr;
  toolkit::UIImage* gpHolder = nullptr;
  toolkit::UITransition* tlShowUp = nullptr;

  void ShowBanner();
  void HideBanner();
  void UpdateState();
  void UpdateTheme(int idxTheme);
  bool isShowUp() const { return _isShowUp; }
  void ConstructFromResource() override;
  void Dispose() override;

 private:
  bool _isShowUp = false;
};

}  // namespace UI::Preload
