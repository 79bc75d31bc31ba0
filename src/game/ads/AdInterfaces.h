#pragma once
// What a network unit may offer beyond the base unit: banner control and
// native ads handed out as wrappers. Groups and the facade test for these.

#include <memory>

#include "game/ads/AdDefs.h"

namespace Ad {

class IBanner {
 public:
  virtual ~IBanner() = default;
  // Removes the banner from the screen now.
  virtual void CloseOnShow() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
};

// A loaded native ad, placed by the game.
class INativeWrapper {
 public:
  virtual ~INativeWrapper() = default;
  virtual void Show() = 0;
  virtual void Dispose() = 0;
  virtual AD_CHANNEL GetAdChannel() const = 0;
  // Places the ad inside a screen rectangle.
  virtual void Show(float x, float y, float w, float h, NATIVE_STYLE style) = 0;
  // The network's own native-ad object; opaque to the mediation core.
  virtual void* Cvt2Native() = 0;
};

class INativeUnit {
 public:
  virtual ~INativeUnit() = default;
  virtual std::shared_ptr<INativeWrapper> PopAsWrapper() = 0;
};

}  // namespace Ad
