#include "game/body_effects/BlendShapesFader.h"

#include <algorithm>
#include <limits>

#include "engine/Component.h"
#include "engine/Context.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"

namespace body_effects {

namespace {
// The tweens every live fader of the session may run at once.
struct TweenRoomState {
  int all = 0;
};
int& AllTweenRoom() { return engine::Context::Current().Get<TweenRoomState>().all; }
// The part keeps its fader as an IPartFader; a behaviour fader lives on the
// part's object, so the part holds it through this weak forwarder.
class BehaviourFader final : public IPartFader {
 public:
  explicit BehaviourFader(BlendShapesFader* f) : _fader(f) {}
  void OnFadeIn() override {
    if (auto* f = _fader.Get()) f->OnFadeIn();
  }
  void OnFadeOut(std::function<void()> onCompete) override {
    if (auto* f = _fader.Get())
      f->OnFadeOut(std::move(onCompete));
    else if (onCompete)
      onCompete();
  }

 private:
  engine::Ref<BlendShapesFader> _fader;
};
}  // namespace

void BlendShapeFactor::ReadSettings(engine::Settings& s) {
  s.Read("idx", idx);
  s.Read("range", range);
  s.Read("duration", duration);
  s.Read("delays", delays);
  s.Read("ease", ease, tween::EaseNames());
}

void BlendShapesFaderInfo::ReadSettings(engine::Settings& s) { s.ReadRecords("arrFactors", arrFactors); }

// --- one shape -------------------------------------------------------------------

std::unique_ptr<BlendShapeTwenner> BlendShapeTwenner::Gen(engine::SkinnedMeshRenderer* render,
                                                          const BlendShapeFactor& factor) {
  auto t = std::make_unique<BlendShapeTwenner>();
  t->_render = render;
  t->_factor = &factor;
  return t;
}

float BlendShapeTwenner::Weight() const {
  engine::SkinnedMeshRenderer* r = _render.Get();
  return r && _factor ? r->GetBlendShapeWeight(_factor->idx) : 0.0f;
}

void BlendShapeTwenner::SetWeight(float weight) {
  if (engine::SkinnedMeshRenderer* r = _render.Get(); r && _factor) r->SetBlendShapeWeight(_factor->idx, weight);
}

void BlendShapeTwenner::Play(bool reverse) {
  // The previous fade is stopped first, or two tweens would write the same weight.
  _tlTweener.Kill();
  engine::SkinnedMeshRenderer* render = _render.Get();
  if (!render || !_factor) return;
  const BlendShapeFactor& f = *_factor;
  // The start weight is set before the delay, so the shape holds it until the tween begins. With
  // range (0, 100), showing jumps to 100 and then eases to 0.
  render->SetBlendShapeWeight(f.idx, reverse ? f.range.y : f.range.x);
  // The getter and setter hold only this twenner (which kills the tween when
  // it goes), so they fit in the tween without an allocation.
  _tlTweener = tween::To([this] { return Weight(); }, [this](float v) { SetWeight(v); },
                         reverse ? f.range.x : f.range.y, f.duration)
                   .SetDelay(reverse ? f.delays.x : f.delays.y)
                   .SetEase(f.ease);
}

void BlendShapeTwenner::Dispose() {
  _tlTweener.Kill();
  _render = nullptr;
  _factor = nullptr;
}

// --- the fader -------------------------------------------------------------------

void BlendShapesFader::Init(engine::SkinnedMeshRenderer* render, std::shared_ptr<BlendShapesFaderInfo> info) {
  for (auto& t : _lstTweener) t->Dispose();
  _lstTweener.clear();
  _renderSkin = render;
  infoFader = std::move(info);
  InitMaxFadeTime();
  MakeTweeners();
  if (render && infoFader)
    // The renderer's weight list takes its full size now, not at the first fade.
    for (auto& f : infoFader->arrFactors) render->SetBlendShapeWeight(f.idx, render->GetBlendShapeWeight(f.idx));
  AllTweenRoom() -= _tweenRoom;
  _tweenRoom = infoFader ? static_cast<int>(infoFader->arrFactors.size()) + 1 : 0;
  AllTweenRoom() += _tweenRoom;
  tween::Tweens::Reserve(AllTweenRoom());
}

void BlendShapesFader::MakeTweeners() {
  if (!_lstTweener.empty() || !_renderSkin || !infoFader) return;
  _lstTweener.reserve(infoFader->arrFactors.size());
  for (auto& f : infoFader->arrFactors) _lstTweener.push_back(BlendShapeTwenner::Gen(_renderSkin.Get(), f));
}

void BlendShapesFader::InitMaxFadeTime() {
  _maxFaderTime = std::numeric_limits<float>::max();
  if (!infoFader) return;
  // Spans of 0.4 + 0.3 and 0 + 0.5 seconds give 0.5. With no factors the value stays at the float
  // maximum, which OnFadeOut never uses as a wait.
  for (auto& f : infoFader->arrFactors)
    _maxFaderTime = std::min(_maxFaderTime, std::max(f.delays.x, f.delays.y) + f.duration);
}

void BlendShapesFader::Play(bool reverse) {
  if (!_renderSkin || !infoFader) return;
  MakeTweeners();
  for (auto& t : _lstTweener) t->Play(reverse);
}

void BlendShapesFader::OnFadeIn() {
  _hideTimer.Kill();
  Play(true);
}

void BlendShapesFader::OnFadeOut(std::function<void()> onCompete) {
  Play(false);
  // A second hide before the first has reported drops the earlier callback and starts the wait
  // again.
  _hideTimer.Kill();
  if (!infoFader || infoFader->arrFactors.empty()) {
    if (onCompete) onCompete();
    return;
  }
  // A tween that drives nothing, as a timer: its completion is the report.
  _hideTimer = tween::To(std::function<float()>(), std::function<void(float)>(), 1.0f, _maxFaderTime)
                   .SetEase(tween::Ease::Linear)
                   .OnComplete(std::move(onCompete));
}

void BlendShapesFader::OnDestroy() {
  for (auto& t : _lstTweener) t->Dispose();
  _lstTweener.clear();
  _hideTimer.Kill();
  _renderSkin = nullptr;
  infoFader = nullptr;
  AllTweenRoom() -= _tweenRoom;
  _tweenRoom = 0;
}

// --- the generator -------------------------------------------------------------------

void MergeAnmBlendShapesActor::ReadSettings(engine::Settings& s) {
  s.Read("arrInfos", arrInfos);
  s.Read("arrNameMatch", arrNameMatch);
}

void MergeAnmBlendShapesActor::OnCreate() {
  engine::Ref<MergeAnmBlendShapesActor> self(this);
  PartFaderUtils::GenFader() = [self](engine::Component& part) -> std::shared_ptr<IPartFader> {
    MergeAnmBlendShapesActor* actor = self.Get();
    return actor ? actor->GenFader(part) : nullptr;
  };
}

std::shared_ptr<BlendShapesFaderInfo> MergeAnmBlendShapesActor::FetchInfoByName(const std::string& name) const {
  for (size_t i = 0; i < arrInfos.size(); ++i) {
    if (i >= arrNameMatch.size()) break;
    // The part's name is sought inside the match text, not the reverse: "Arm" is found in
    // "Arm,Leg", but "Arm2" is not. The first hit wins, so the order of the lists matters.
    if (arrNameMatch[i].find(name) != std::string::npos) return arrInfos[i];
  }
  return nullptr;
}

std::shared_ptr<IPartFader> MergeAnmBlendShapesActor::GenFader(engine::Component& part) {
  auto info = FetchInfoByName(part.sceneObject().name);
  if (!info) return nullptr;
  auto* fader = part.sceneObject().AddComponent<BlendShapesFader>();
  engine::SkinnedMeshRenderer* render = nullptr;
  // The first enabled renderer is used. If there is none, Init makes no drivers, yet a hide still
  // reports through the timer.
  for (auto* r : part.sceneObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(false))
    if (r->isActiveAndEnabled()) {
      render = r;
      break;
    }
  fader->Init(render, std::move(info));
  return std::make_shared<BehaviourFader>(fader);
}

}  // namespace body_effects
