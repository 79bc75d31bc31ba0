#include "tween/Tween.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/Time.h"

namespace tween {

// --- easing -------------------------------------------------------------------

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear:
      return E::linear.run(t, 0.0f, 1.0f);
    case Ease::InSine:
      return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine:
      return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine:
      return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuad:
      return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad:
      return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic:
      return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic:
      return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic:
      return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart:
      return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart:
      return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart:
      return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint:
      return E::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint:
      return E::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint:
      return E::quinticInOut.run(t, 0.0f, 1.0f);
    // The exponential curves do not quite reach their ends; pin them so a
    // finished tween lands exactly on its end value.
    case Ease::InExpo:
      return t <= 0 ? 0.0f : t >= 1 ? 1.0f : E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo:
      return t <= 0 ? 0.0f : t >= 1 ? 1.0f : E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo:
      return t <= 0 ? 0.0f : t >= 1 ? 1.0f : E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc:
      return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc:
      return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc:
      return E::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic:
      return t <= 0 ? 0.0f : t >= 1 ? 1.0f : E::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic:
      return t <= 0 ? 0.0f : t >= 1 ? 1.0f : E::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutElastic:
      return t <= 0 ? 0.0f : t >= 1 ? 1.0f : E::elasticInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack:
      return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack:
      return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack:
      return E::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce:
      return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce:
      return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce:
      return E::bounceInOut.run(t, 0.0f, 1.0f);
    case Ease::Unset:
    case Ease::OutQuad:
    default:
      return E::quadraticOut.run(t, 0.0f, 1.0f);
  }
}

const std::vector<std::string_view>& EaseNames() {
  static const std::vector<std::string_view> names = {
      "Unset",      "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",
      "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",
      "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",
      "OutElastic", "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce"};
  return names;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  const auto& names = EaseNames();
  for (size_t i = 0; i < names.size(); ++i) {
    std::string_view n = names[i];
    if (n == name) return static_cast<Ease>(i);
    // "InOutQuad" is also "QuadInOut"; InOut is tried before In.
    for (std::string_view prefix : {std::string_view("InOut"), std::string_view("In"), std::string_view("Out")}) {
      if (!n.starts_with(prefix)) continue;
      const std::string_view family = n.substr(prefix.size());
      if (name.size() == n.size() && name.starts_with(family) && name.substr(family.size()) == prefix)
        return static_cast<Ease>(i);
      break;
    }
  }
  return std::nullopt;
}

// --- tweens -------------------------------------------------------------------

struct TweenState {
  std::function<float()> getter;
  std::function<void(float)> setter;
  bool isInt = false;
  float start = 0, end = 0;
  double duration = 0, delay = 0, elapsed = 0;
  Ease ease = Ease::Unset;
  bool started = false;
  bool dead = false;
  std::function<void()> onComplete, onUpdate;

  void Write(float fraction) {
    float v = start + (end - start) * Evaluate(ease, fraction);
    if (fraction >= 1.0f) v = end;
    if (isInt) v = std::round(v);
    if (setter) setter(v);
  }
};

namespace {
struct Driver {
  std::vector<std::shared_ptr<TweenState>> tweens;
  std::weak_ptr<int> engineToken;  // expires with the engine that drives the tweens
};
Driver& driver() {
  static Driver d;
  return d;
}

// Hooks the tween step into the current engine's frame once per engine. The
// phase callback owns a token; when that engine is gone the token expires and
// the tweens of the old engine are dropped with it.
void EnsureDriven() {
  Driver& d = driver();
  if (!d.engineToken.expired() || !engine::Engine::Exists()) return;
  d.tweens.clear();
  auto token = std::make_shared<int>(0);
  d.engineToken = token;
  engine::Engine::Current().AddPhaseCallback(engine::FramePhase::BeforeUpdate,
                                             [token] { Tweens::Update(engine::Time::deltaTime()); });
}

TweenHandle Add(const std::shared_ptr<TweenState>& s) {
  EnsureDriven();
  driver().tweens.push_back(s);
  return TweenHandle(s);
}

void Finish(TweenState& s) {
  s.dead = true;
  if (s.onUpdate) s.onUpdate();
  if (auto done = std::move(s.onComplete)) done();
}
}  // namespace

TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
  auto s = std::make_shared<TweenState>();
  s->getter = std::move(getter);
  s->setter = std::move(setter);
  s->end = endValue;
  s->duration = std::max(0.0f, duration);
  return Add(s);
}

TweenHandle To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration) {
  auto s = std::make_shared<TweenState>();
  s->isInt = true;
  s->getter = [g = std::move(getter)] { return g ? static_cast<float>(g()) : 0.0f; };
  s->setter = [st = std::move(setter)](float v) {
    if (st) st(static_cast<int>(v));
  };
  s->end = static_cast<float>(endValue);
  s->duration = std::max(0.0f, duration);
  return Add(s);
}

bool TweenHandle::IsActive() const {
  auto s = _state.lock();
  return s && !s->dead;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto s = _state.lock(); s && !s->dead && !s->started) s->delay = std::max(0.0f, seconds);
  return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto s = _state.lock()) s->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto s = _state.lock()) s->onComplete = std::move(callback);
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (auto s = _state.lock()) s->onUpdate = std::move(callback);
  return *this;
}
void TweenHandle::Kill(bool complete) {
  auto s = _state.lock();
  if (!s || s->dead) return;
  if (!complete) {
    s->dead = true;
    return;
  }
  if (!s->started && s->getter) s->start = s->getter();
  s->started = true;
  s->Write(1.0f);
  Finish(*s);
}

void Tweens::Update(float dt) {
  auto& list = driver().tweens;
  // Tweens added by callbacks during this step wait for the next one.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<TweenState> s = list[i];  // kept alive through its own callbacks
    if (s->dead) continue;
    double step = dt;
    if (!s->started) {
      if (s->delay > step) {
        s->delay -= step;
        continue;
      }
      step -= s->delay;
      s->delay = 0;
      s->started = true;
      s->start = s->getter ? s->getter() : 0.0f;
    }
    s->elapsed += step;
    // A hair of tolerance, so 24 steps of 1/60 s finish a 0.4 s tween.
    const bool done = s->duration <= 0 || s->elapsed + 1e-6 >= s->duration;
    s->Write(done ? 1.0f : static_cast<float>(s->elapsed / s->duration));
    if (done) {
      Finish(*s);
    } else if (s->onUpdate) {
      s->onUpdate();
    }
  }
  std::erase_if(list, [](const std::shared_ptr<TweenState>& s) { return s->dead; });
}

int Tweens::activeCount() {
  int count = 0;
  for (auto& s : driver().tweens) count += !s->dead;
  return count;
}

void Tweens::KillAll() {
  for (auto& s : driver().tweens) s->dead = true;
}

}  // namespace tween
