#include "game/runner/RunnerMoments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Context.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/Settings.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/runner/Bursts.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"

namespace runner {

namespace {
// The session's texture averages, worked out once per texture.
struct TextureAveragesState {
  std::map<const engine::Texture*, engine::Color> averages;
};
}  // namespace

void RunnerMoments::ReadSettings(engine::Settings& s) {
  s.Read("popTime", popTime);
  s.Read("popScale", popScale);
  s.Read("waterLine", waterLine);
  s.Read("swimSplashEvery", swimSplashEvery);
  s.Read("seaLevel", seaLevel);
  s.Read("tumbleSpeed", tumbleSpeed);
}

void RunnerMoments::OnCreate() { _runner = sceneObject().GetComponent<Vavuvirarudo>(); }

engine::Transform* RunnerMoments::body() const {
  const Vavuvirarudo* r = _runner.Get();
  body::VavuvirarudoCombiner* c = r ? r->combiner() : nullptr;
  return c ? &c->transform() : nullptr;
}

engine::Transform* RunnerMoments::burstParent() const {
  VavuvirarudoManager* m = VavuvirarudoManager::inst();
  return m ? m->levelRoot() : nullptr;
}

engine::Color RunnerMoments::PartColour(const engine::SceneObject& part) {
  auto* r = part.GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  std::shared_ptr<engine::Material> m = r ? r->sharedMaterial() : nullptr;
  if (!m) return engine::Color::White();
  engine::Color tint = m->color();
  const std::shared_ptr<engine::Texture> tex = m->mainTexture();
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return tint;
  auto& cache = engine::Context::Current().Get<TextureAveragesState>().averages;
  auto it = cache.find(tex.get());
  if (it == cache.end()) {
    double sum[3] = {0, 0, 0}, weight = 0;
    // Every fourth pixel each way is plenty for an average.
    for (int y = 0; y < tex->height(); y += 4)
      for (int x = 0; x < tex->width(); x += 4) {
        const engine::Color32 p = tex->GetPixel32(x, y);
        const double a = p.a / 255.0;
        sum[0] += p.r * a;
        sum[1] += p.g * a;
        sum[2] += p.b * a;
        weight += a;
      }
    engine::Color avg = engine::Color::White();
    if (weight > 0)
      avg = engine::Color(static_cast<float>(sum[0] / weight / 255.0), static_cast<float>(sum[1] / weight / 255.0),
                          static_cast<float>(sum[2] / weight / 255.0), 1.0f);
    it = cache.emplace(tex.get(), avg).first;
  }
  engine::Color c(it->second.r * tint.r, it->second.g * tint.g, it->second.b * tint.b, 1.0f);
  // An average comes out muddy (spots and shading darken it): the hue at full brightness reads better.
  const float top = std::max({c.r, c.g, c.b});
  if (top > 1e-3f) c = engine::Color(c.r / top, c.g / top, c.b / top, 1.0f);
  return c;
}

void RunnerMoments::OnPartChanged(body::MergePartName name) {
  engine::Color colour = engine::Color::White();
  if (engine::Transform* b = body())
    if (engine::Transform* part = b->Find(body::PartNameText(name))) colour = PartColour(part->sceneObject());
  Pop(colour);
}

void RunnerMoments::Pop(const engine::Color& colour) {
  engine::Transform* b = body();
  // A pop that comes during another keeps the scale the body had before both.
  if (b && _popLeft <= 0) _restScale = b->localScale();
  // Restarts the arch from its beginning. A popTime of 0 leaves just the puff, as UpdatePop then
  // returns before dividing by it.
  _popLeft = popTime;
  Bursts::Spawn(Bursts::Puff(colour), transform().position() + engine::Vector3(0, 1.0f, 0), burstParent());
}

void RunnerMoments::UpdatePop(float dt) {
  if (_popLeft <= 0) return;
  _popLeft -= dt;
  engine::Transform* b = body();
  if (!b) return;
  if (_popLeft <= 0) {
    // The stored scale is put back exactly, so repeated pops cannot make the body drift in size.
    b->SetLocalScale(_restScale);
    return;
  }
  // Up fast, then settle: a sine arch damped toward its end.
  const float k = 1.0f - _popLeft / popTime;
  // Halfway, the sine is 1 and the damping 0.75, so a popScale of 0.4 gives 1.3 times the rest
  // scale.
  const float s = 1.0f + popScale * std::sin(std::numbers::pi_v<float> * k) * (1.0f - 0.5f * k);
  b->SetLocalScale(_restScale * s);
}

void RunnerMoments::UpdateSwim(float dt, body::BodyAnmType anm) {
  const bool swimming = anm == body::BodyAnmType::SWIM;
  const engine::Vector3 surface = transform().position() + engine::Vector3(0, waterLine, 0);
  // The first swimming frame makes the big splash and starts the countdown to the trail.
  if (swimming && _lastAnm != body::BodyAnmType::SWIM) {
    Bursts::Spawn(Bursts::Splash(1.0f), surface, burstParent());
    _splashIn = swimSplashEvery;
  } else if (swimming) {
    _splashIn -= dt;
    if (_splashIn <= 0) {
      // Adding rather than resetting carries the overshoot along: with an interval of 0.5, a
      // countdown at -0.02 goes on from 0.48.
      _splashIn += swimSplashEvery;
      // The kick behind the swimmer and the stroke beside it, in turn, all in
      // one wake per runner (one draw however long the swim).
      const BurstRecipe trail = Bursts::Splash(0.4f);
      engine::ParticleSystem* wake = _wake.Get();
      if (!wake) {
        wake = Bursts::Keep(trail, burstParent(), 64);
        _wake = wake;
      }
      const float side = Bursts::Range(-0.35f, 0.35f);
      Bursts::Emit(*wake, trail, surface + engine::Vector3(side, 0, -0.5f));
    }
  }
  _lastAnm = anm;
}

void RunnerMoments::UpdateFall(float dt) {
  if (!_fallSeen) {
    _fallSeen = true;
    _popLeft = 0;
    // The markers on the ground stay with the ground's height no more.
    for (const char* name : {"Shadow", "Marker"})
      if (engine::Transform* t = transform().Find(name)) t->sceneObject().SetActive(false);
  }
  // The roll runs at 0.35 of the pitch, so a full turn of 360 degrees comes with 126 degrees of
  // roll.
  _tumble += tumbleSpeed * dt;
  if (engine::Transform* b = body()) b->SetLocalEulerAngles({_tumble, 0, _tumble * 0.35f});
  const engine::Vector3 p = transform().position();
  // A frame can carry the runner well below the surface, so the splash is set at seaLevel and not
  // at p.y; the flag keeps it to one.
  if (!_seaSplashed && p.y <= seaLevel) {
    _seaSplashed = true;
    Bursts::Spawn(Bursts::Splash(1.8f), {p.x, seaLevel, p.z}, burstParent());
  }
}

void RunnerMoments::OnLateUpdate() {
  const Vavuvirarudo* r = _runner.Get();
  if (!r) return;
  const float dt = engine::Time::deltaTime();
  if (r->hasFallen()) {
    UpdateFall(dt);
    return;
  }
  UpdatePop(dt);
  body::VavuvirarudoCombiner* c = r->combiner();
  // Without a combiner the runner counts as not swimming, so its next swim begins with the big
  // splash again.
  UpdateSwim(dt, c ? c->typeAnm : body::BodyAnmType::NONE);
}

}  // namespace runner
