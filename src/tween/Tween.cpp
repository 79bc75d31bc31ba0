#include "tween/Tween.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/Context.h"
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
  // Float tweens use getter and setter; int tweens their own pair, so no
  // wrapper (which would allocate) stands between.
  std::function<float()> getter;
  std::function<void(float)> setter;
  std::function<int()> intGetter;
  std::function<void(int)> intSetter;
  bool isInt = false;
  float start = 0, end = 0;
  double duration = 0, delay = 0, elapsed = 0;
  Ease ease = Ease::Unset;
  bool started = false;
  bool dead = false;
  std::function<void()> onComplete, onUpdate;
  // Moves on each time the storage starts another tween, so the handles of
  // the one before read it as finished.
  uint32_t generation = 0;

  float Read() const {
    if (isInt) return intGetter ? static_cast<float>(intGetter()) : 0.0f;
    return getter ? getter() : 0.0f;
  }
  void Write(float fraction) {
    float v = start + (end - start) * Evaluate(ease, fraction);
    if (fraction >= 1.0f) v = end;
    if (isInt) {
      v = std::round(v);
      if (intSetter) intSetter(static_cast<int>(v));
    } else if (setter) {
      setter(v);
    }
  }
};

namespace {
// The running tweens, the storage of finished ones kept for the next, and
// whether this engine's frame steps them; in the engine's context, so the
// tweens of an engine go with it.
struct Driver {
  std::vector<std::shared_ptr<TweenState>> tweens;
  // Storage of finished tweens, for the next ones.
  std::vector<std::shared_ptr<TweenState>> spare;
  bool driven = false;
};
Driver& driver() { return engine::Context::Current().Get<Driver>(); }

// No more spare storage is kept than this: a burst of tweens once does not hold memory for ever.
constexpr size_t kMaxSpare = 512;

// Hooks the tween step into the engine's frame, once.
void EnsureDriven() {
  Driver& d = driver();
  if (d.driven || !engine::Engine::Exists()) return;
  d.driven = true;
  engine::Engine::Current().AddPhaseCallback(engine::FramePhase::BeforeUpdate,
                                             [] { Tweens::Update(engine::Time::deltaTime()); });
}

// Storage for a new tween, as fresh as a new one: spare storage where there is some.
std::shared_ptr<TweenState> NewState() {
  EnsureDriven();
  auto& spare = driver().spare;
  if (spare.empty()) return std::make_shared<TweenState>();
  std::shared_ptr<TweenState> s = std::move(spare.back());
  spare.pop_back();
  const uint32_t generation = s->generation + 1;
  s->getter = nullptr;
  s->setter = nullptr;
  s->intGetter = nullptr;
  s->intSetter = nullptr;
  s->onComplete = nullptr;
  s->onUpdate = nullptr;
  s->isInt = false;
  s->start = s->end = 0;
  s->duration = s->delay = s->elapsed = 0;
  s->ease = Ease::Unset;
  s->started = false;
  s->dead = false;
  s->generation = generation;
  return s;
}

TweenHandle Add(std::shared_ptr<TweenState> s) {
  TweenHandle h(s, s->generation);
  driver().tweens.push_back(std::move(s));
  return h;
}

void Finish(TweenState& s) {
  s.dead = true;
  if (s.onUpdate) s.onUpdate();
  if (auto done = std::move(s.onComplete)) done();
}
}  // namespace

TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
  auto s = NewState();
  s->getter = std::move(getter);
  s->setter = std::move(setter);
  s->end = endValue;
  s->duration = std::max(0.0f, duration);
  return Add(std::move(s));
}

TweenHandle To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration) {
  auto s = NewState();
  s->isInt = true;
  s->intGetter = std::move(getter);
  s->intSetter = std::move(setter);
  s->end = static_cast<float>(endValue);
  s->duration = std::max(0.0f, duration);
  return Add(std::move(s));
}

std::shared_ptr<TweenState> TweenHandle::Lock() const {
  auto s = _state.lock();
  return s && s->generation == _generation ? s : nullptr;
}

bool TweenHandle::IsActive() const {
  auto s = Lock();
  return s && !s->dead;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto s = Lock(); s && !s->dead && !s->started) s->delay = std::max(0.0f, seconds);
  return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto s = Lock()) s->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto s = Lock()) s->onComplete = std::move(callback);
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (auto s = Lock()) s->onUpdate = std::move(callback);
  return *this;
}
void TweenHandle::Kill(bool complete) {
  auto s = Lock();
  if (!s || s->dead) return;
  if (!complete) {
    s->dead = true;
    return;
  }
  if (!s->started) s->start = s->Read();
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
      s->start = s->Read();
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
  // Finished tweens leave the list; their storage is kept for the next ones
  // where nothing else holds it (a callback may still run in it otherwise).
  auto& spare = driver().spare;
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]->dead) {
      if (kept != i) list[kept] = std::move(list[i]);
      ++kept;
    } else if (list[i].use_count() == 1 && spare.size() < kMaxSpare) {
      spare.push_back(std::move(list[i]));
    }
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

void Tweens::Reserve(int count) {
  EnsureDriven();
  Driver& d = driver();
  const size_t want = static_cast<size_t>(std::clamp(count, 0, static_cast<int>(kMaxSpare)));
  if (d.tweens.capacity() < d.tweens.size() + want) d.tweens.reserve(d.tweens.size() + want);
  if (d.spare.capacity() < kMaxSpare) d.spare.reserve(kMaxSpare);
  while (d.spare.size() < want) d.spare.push_back(std::make_shared<TweenState>());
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
