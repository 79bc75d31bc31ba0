#include "game/ads/FBNativeAd.h"

#include "engine/Context.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Template.h"
#include "game/ads/AdInterfaces.h"

namespace Ad {

namespace {
FBNativePreloaderState& S() { return engine::Context::Current().Get<FBNativePreloaderState>(); }
}  // namespace

std::shared_ptr<engine::Template>& FBNativePreloader::prefabUI() { return S().prefabUI; }

void FBNativeAd::ReadSettings(engine::Settings& s) {
  s.Read("advertiserName", advertiserName);
  s.Read("socialContext", socialContext);
  s.Read("body", body);
  s.Read("sponsored", sponsored);
  s.Read("mediaView", mediaView);
  s.Read("iconImage", iconImage);
  s.Read("callToActionButton", callToActionButton);
  s.Read("callToActionAdChoise", callToActionAdChoise);
  s.Read("adChoices", adChoices);
}

// The wrapper is not kept: the adapter owns the ad it draws.
void FBNativeAd::Show(ADUnitBase*) { _impression = false; }

// The flag is stored even when no button is set, so clickable() still answers correctly.
void FBNativeAd::SetEnable(bool value) {
  _clickable = value;
  if (engine::SceneObject* b = callToActionButton.Get()) b->SetActive(value);
}

void FBNativeAd::OnDestroy() { _nativeWrapper.reset(); }

void FBNativePreloader::InitAdPanel() {
  if (S().prefabUI) return;
  S().prefabUI = engine::Resources::Load<engine::Template>(PANEL_PATH);
}

engine::SceneObject* FBNativePreloader::GenAdPanel() {
  const std::shared_ptr<engine::Template>& tpl = S().prefabUI;
  return tpl ? engine::Instantiate(tpl) : nullptr;
}

void FBNativeBannerHolder::ReadSettings(engine::Settings& s) {
  s.Read("adChoices", _adChoices);
  s.Read("rectIcon", _rectIcon);
  s.Read("rectButton", _rectButton);
  s.Read("advertiserName", advertiserName);
  s.Read("sponsored", sponsored);
  s.Read("buttonText", buttonText);
}

// A new ad simply replaces the old one. If "a" is followed by "b", a late Close("a") no longer
// matches and leaves b's texts alone.
void FBNativeBannerHolder::SetAdContent(const std::string& uniqueId, const std::string& title,
                                        const std::string& sponsoredText, const std::string& btnText) {
  _uniqueId = uniqueId;
  advertiserName = title;
  sponsored = sponsoredText;
  buttonText = btnText;
}

void FBNativeBannerHolder::Close(const std::string& uniqueId) {
  // Only the ad that filled the holder may empty it.
  if (uniqueId != _uniqueId) return;
  _uniqueId.clear();
  advertiserName.clear();
  sponsored.clear();
  buttonText.clear();
}

}  // namespace Ad
