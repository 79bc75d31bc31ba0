#pragma once
// A slide-show picture that pans and zooms for as long as it lives.

#include <memory>
#include <string>

#include "game/imaging/PixelFilters.h"
#include "game/screens/PreloadBinder.h"
#include "toolkit/UITween.h"

namespace UI::Preload {

class UIImageSlideCom : public toolkit::UIComponent {
 public:
  VAVU_PRELOAD_ITEM(UIImageSlideCom, "ImageSlideCom", "ui://q1gudxmwhzuq4")
  // The size given to the slide image (UI units), kept for the session;
  // rescaled to the root's height when shown.
  static engine::Vector2& AdaptSize();

  toolkit::UILoader* imgSlide = nullptr;
  toolkit::UITransition* tlFadeOut = nullptr;
  toolkit::UITransition* tlFadeIn = nullptr;

  void ShowIdle(const std::string& name);
  void FadeIn(const std::string& name, bool fadeType, bool imdtly);
  void FadeOut();
  const std::string& pictureName() const { return _strName; }
  bool useBlur() const { return _useBlur; }
  // The blur of the slide pictures while it is used (null before the component is shown).
  const std::shared_ptr<imaging::BlurFilter>& filterShadow() const { return _filterShadow; }
  void ConstructFromResource() override;
  void Dispose() override;

 private:
  void OnAddedToStage();
  void Fetch(const std::string& name, bool centreOnArrival);
  void CentreImage();
  void PanAnimation();
  void ZoomAnimation();
  void StopTween();

  std::shared_ptr<engine::Texture> _tex;
  std::string _strName;
  engine::Ref<toolkit::Tweener> _twAnm;
  bool _useBlur = true;
  // Each picture is blurred once as it arrives: the image only pans and zooms
  // afterwards, so filtering every paint would redo the same work each frame.
  std::shared_ptr<imaging::BlurFilter> _filterShadow;
};

}  // namespace UI::Preload
