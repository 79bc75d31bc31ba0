#include "game/screens/UIImageSlideCom.h"

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "game/app/GamePath.h"
#include "game/remote/RodidoAssetUtil.h"
#include "toolkit/UIRoot.h"

namespace UI::Preload {

using toolkit::TweenProperty;
using toolkit::UITween;

namespace {
// The session's slide image size.
struct SlideSizeState {
  engine::Vector2 adaptSize{720, 510};
};
}  // namespace

engine::Vector2& UIImageSlideCom::AdaptSize() { return engine::Context::Current().Get<SlideSizeState>().adaptSize; }

void UIImageSlideCom::ConstructFromResource() {
  imgSlide = toolkit::BindMember<toolkit::UILoader>(*this, "imgSlide", "UIImageSlideCom");
  tlFadeOut = GetTransition("tlFadeOut");
  tlFadeIn = GetTransition("tlFadeIn");
  onAddedToStage.Add([this](toolkit::EventContext&) { OnAddedToStage(); });
}

void UIImageSlideCom::OnAddedToStage() {
  float rootH = toolkit::UIRoot::inst().height();
  engine::Vector2& size = AdaptSize();
  if (size.y > 0) size = {size.x * rootH / size.y, rootH};
  if (!imgSlide) return;
  // The slide pictures are shown softened; one blur serves however often the component is shown.
  if (_useBlur && !_filterShadow) {
    _filterShadow = std::make_shared<imaging::BlurFilter>();
    _filterShadow->blurSize(0.08f);
  }
  imgSlide->SetSize(size.x, size.y);
  CentreImage();
}

void UIImageSlideCom::CentreImage() {
  if (!imgSlide) return;
  imgSlide->SetXY((width() - imgSlide->width()) * 0.5f, (height() - imgSlide->height()) * 0.5f);
}

void UIImageSlideCom::Fetch(const std::string& name, bool centreOnArrival) {
  _tex.reset();
  _strName = name;
  engine::Ref<toolkit::UIObject> self(this);
  remote::RodidoAssetUtil::FetchTexFromLocal(
      app::GamePath::BRIEF_DIR + name,
      app::DelegateDef::calleeTex2Void([self, name, centreOnArrival](std::shared_ptr<engine::Texture> tex) {
        auto* me = dynamic_cast<UIImageSlideCom*>(self.Get());
        // A later Fetch has changed _strName, so a slow answer for the previous picture is dropped
        // here instead of replacing the newer one.
        if (!me || me->isDisposed() || me->_strName != name || !tex) return;
        me->_tex = tex;
        // The filter is created when the component is first staged; before that, or if blurring
        // yields nothing, the picture is shown sharp.
        if (me->_filterShadow)
          if (auto soft = me->_filterShadow->BlurPicture(tex)) tex = soft;
        if (me->imgSlide) me->imgSlide->SetTexture(tex);
        if (centreOnArrival) me->CentreImage();
      }));
}

void UIImageSlideCom::ShowIdle(const std::string& name) { Fetch(name, true); }

void UIImageSlideCom::FadeIn(const std::string& name, bool fadeType, bool imdtly) {
  // No centring on arrival, because the pan or zoom started below already sets the position and a
  // late re-centre would disturb it.
  Fetch(name, false);
  if (!imdtly && tlFadeIn) tlFadeIn->Play();
  if (fadeType)
    PanAnimation();
  else
    ZoomAnimation();
}

void UIImageSlideCom::FadeOut() {
  if (tlFadeOut) tlFadeOut->Play();
}

void UIImageSlideCom::StopTween() {
  if (_twAnm) _twAnm->Kill(false);
  _twAnm.Reset();
}

void UIImageSlideCom::PanAnimation() {
  StopTween();
  if (!imgSlide) return;
  // A zoom stopped midway leaves the image enlarged, so the scale is reset before panning.
  imgSlide->SetScale(1, 1);
  CentreImage();
  // These are the gaps between component and image, negative where the image is larger. The pan
  // follows the axis with the larger gap.
  float dx = width() - imgSlide->width(), dy = height() - imgSlide->height();
  bool alongX = std::abs(dx) > std::abs(dy);
  float distance = alongX ? dx : dy;
  // The speed is 20 units a second with a minimum of 2 seconds. A 1440-wide image in a 720-wide
  // component has dx = -720 and pans for 36 seconds, until its right edge meets the component's.
  float duration = std::max(std::abs(distance) / 20.0f, 2.0f);
  if (alongX)
    imgSlide->SetX(0);
  else
    imgSlide->SetY(0);
  auto& tw = UITween::To(0.0f, distance, duration)
                 .SetEase(tween::Ease::Linear)
                 .SetTarget(imgSlide, alongX ? TweenProperty::X : TweenProperty::Y)
                 .OnComplete([this](toolkit::Tweener&) { ZoomAnimation(); });
  _twAnm.Reset(&tw);
}

void UIImageSlideCom::ZoomAnimation() {
  StopTween();
  if (!imgSlide) return;
  CentreImage();
  // The central pivot makes the image shrink towards its middle rather than a corner.
  imgSlide->SetPivot(0.5f, 0.5f);
  imgSlide->SetScale(1.3f, 1.3f);
  auto& tw = UITween::To(engine::Vector2(1.3f, 1.3f), engine::Vector2(1, 1), 10.0f)
                 .SetEase(tween::Ease::Linear)
                 .SetTarget(imgSlide, TweenProperty::Scale)
                 .OnComplete([this](toolkit::Tweener&) { PanAnimation(); });
  _twAnm.Reset(&tw);
}

void UIImageSlideCom::Dispose() {
  if (isDisposed()) return;
  // The completion handlers capture a bare this, so the tween has to stop before the component
  // goes.
  StopTween();
  _tex.reset();
  toolkit::UIComponent::Dispose();
}

}  // namespace UI::Preload
