#include "game/sound/SoundDirector.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/sound/SoundCache.h"
#include "game/sound/SoundTool.h"

namespace sound {

SoundDirector* SoundDirector::inst() {
  // Checked first because SoundTool::inst() would otherwise create a tool.
  if (!SoundTool::Exists()) return nullptr;
  engine::AudioSource* src = SoundTool::inst().sfxSource();
  return src ? src->sceneObject().GetComponent<SoundDirector>() : nullptr;
}

void SoundDirector::SetMotion(Motion motion) {
  if (motion == _motion) return;
  if (_motion == Motion::FLY) StopWind();
  _motion = motion;
  _beat = 0;
  // The first splash, gust or scrape comes with the change, not a beat later.
  _next = 0.0f;
  // While paused this plays nothing and leaves _next at 0, so the first sound comes with the first
  // update after the pause.
  Beat();
}

void SoundDirector::OnUpdate() {
  if (_motion == Motion::NONE || SoundTool::inst().paused()) return;
  _next -= engine::Time::deltaTime();
  if (_next <= 0.0f) Beat();
}

void SoundDirector::Beat() {
  SoundTool& tool = SoundTool::inst();
  if (tool.paused()) return;
  auto pick = [this](const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    return clips.empty() ? nullptr : clips[static_cast<size_t>(_beat) % clips.size()];
  };
  switch (_motion) {
    case Motion::SWIM:
      tool.PlayEffect(pick(SoundCache::swim()), 0.9f);
      _next += kSwimEvery;
      break;
    case Motion::CLAMB:
      tool.PlayEffect(pick(SoundCache::climb()), 0.8f);
      _next += kClimbEvery;
      break;
    case Motion::BOXING:
      tool.PlayEffect(pick(SoundCache::punch()), 1.0f);
      _next += kPunchEvery;
      break;
    case Motion::FLY: {
      const std::shared_ptr<engine::AudioClip> gusts[] = {SoundCache::fly0(), SoundCache::fly1(), SoundCache::fly2(),
                                                          SoundCache::fly3()};
      const auto& gust = gusts[_beat % 4];
      // Two gusts at a time at most: the older one ends on its own swell.
      _gusts[static_cast<size_t>(_beat % 2)] = tool.PlayEffect(gust, 1.0f);
      _next += gust ? gust->length() * (1.0f - kGustOverlap) : 0.5f;
      break;
    }
    default:
      _next = 0.0f;
      return;
  }
  if (_next <= 0.0f) _next = 0.05f;
  ++_beat;
}

void SoundDirector::StopWind() {
  for (int& g : _gusts) {
    // A handle of 0 means that no voice was started, as when effects are muted.
    if (g) SoundTool::inst().StopEffect(g, kWindFadeOut);
    g = 0;
  }
}

void SoundDirector::OnPause(bool paused) { SoundTool::inst().SetAppPaused(paused); }

}  // namespace sound
