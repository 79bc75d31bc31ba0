#pragma once
// Game-side pieces of the Facebook native-ad adapter: the panel behaviour
// that shows one native ad, the preloader of its template, and the holder in
// which a native banner is drawn. No network code lives here; an adapter
// fills these through the wrapper and holder interfaces.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

namespace Ad {

class ADUnitBase;
class INativeWrapper;

// Where a native banner is drawn; slots in the order the adapter expects.
class IFBNativeBannerHolder {
 public:
  virtual ~IFBNativeBannerHolder() = default;
  virtual engine::SceneObject* bannerObject() = 0;
  virtual engine::SceneObject* rectIcon() = 0;
  virtual engine::SceneObject* rectButton() = 0;
  virtual engine::SceneObject* adChoices() = 0;
  virtual void SetAdContent(const std::string& uniqueId, const std::string& title, const std::string& sponsored,
                            const std::string& btnText) = 0;
  virtual void Close(const std::string& uniqueId) = 0;
};

// The native ad panel. Its visual members are set in the scene data.
class FBNativeAd final : public engine::Behaviour {
 public:
  void Show(ADUnitBase* unit);
  void OnAdChoiseClick() {}
  void NoAdd() { _impression = false; }
  // Enables or disables the call-to-action button with the panel's clickability.
  void SetEnable(bool value);
  void OnAdWillLogImpression() { _impression = true; }
  bool clickable() const { return _clickable; }
  bool impression() const { return _impression; }
  void ReadSettings(engine::Settings& settings) override;

  engine::Ref<engine::SceneObject> advertiserName, socialContext, body, sponsored, mediaView, iconImage,
      callToActionButton, callToActionAdChoise, adChoices;

 protected:
  void OnDestroy() override;

 private:
  bool _clickable = true;
  bool _impression = false;
  std::shared_ptr<INativeWrapper> _nativeWrapper;
  engine::Ref<engine::SceneObject> _nativeAd;
};

// Loads the native panel template on demand.
// The native panel template, once loaded.
struct FBNativePreloaderState {
  std::shared_ptr<engine::Template> prefabUI;
};

class FBNativePreloader {
 public:
  static inline const std::string PANEL_PATH = "Prefabs/SettleNativeAdPanel";
  static void InitAdPanel();
  // A new copy of the template, or none without one.
  static engine::SceneObject* GenAdPanel();
  static void OnPrefabComplet(std::shared_ptr<engine::Template> obj) { prefabUI() = std::move(obj); }

  static std::shared_ptr<engine::Template>& prefabUI();
};

// The holder of a native banner, set up in the scene data.
class FBNativeBannerHolder final : public engine::Behaviour, public IFBNativeBannerHolder {
 public:
  engine::SceneObject* bannerObject() override { return &sceneObject(); }
  engine::SceneObject* rectIcon() override { return _rectIcon.Get(); }
  engine::SceneObject* rectButton() override { return _rectButton.Get(); }
  engine::SceneObject* adChoices() override { return _adChoices.Get(); }
  void SetAdContent(const std::string& uniqueId, const std::string& title, const std::string& sponsored,
                    const std::string& btnText) override;
  void Close(const std::string& uniqueId) override;
  void ReadSettings(engine::Settings& settings) override;

  const std::string& shownId() const { return _uniqueId; }
  std::string advertiserName, sponsored, buttonText;

 private:
  engine::Ref<engine::SceneObject> _adChoices, _rectIcon, _rectButton;
  std::string _uniqueId;
};

}  // namespace Ad
