// Clips, mixer groups, the mixer and the audio source. Reading WAV files and
// the sound card are the platform's (SdlAudio.cpp, web/WebAudio.cpp).

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerGroup.h"

namespace engine {

// --- AudioClip -----------------------------------------------------------------

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> stereo, std::string clipName) {
  auto clip = std::make_shared<AudioClip>();
  if (stereo.size() % kChannels) stereo.push_back(0.0f);
  clip->_frames = static_cast<int>(stereo.size() / kChannels);
  clip->_samples = std::move(stereo);
  clip->name = std::move(clipName);
  return clip;
}

// --- MixerGroup ----------------------------------------------------------------

void MixerGroup::ReadSettings(Settings& settings) {
  // The locals start from the current values, and the results go back through the setters rather
  // than straight into the fields.
  float v = volume();
  bool m = mute();
  settings.Read("volume", v);
  settings.Read("mute", m);
  SetVolume(v);
  SetMute(m);
}

// --- AudioMixer ----------------------------------------------------------------

namespace {

// One playing instance of a clip. Its copy of the settings shares ownership of clip and group, so
// both live on until the voice is removed, even if the source that started it is gone.
struct Voice {
  int id = 0;
  VoiceSettings s;
  // A float could no longer count single frames past 16,777,216, about 350 seconds into a clip,
  // and would lose the fractions that interpolation needs well before that.
  double position = 0;  // in clip frames
  // The fade envelope: env moves by envStep per frame towards envTarget.
  float env = 1.0f;
  float envTarget = 1.0f;
  float envStep = 0.0f;
  bool released = false;  // fading out to its end; no longer addressable
  bool paused = false;    // holds its place once faded out
};

// Voices a busy moment has at once (every runner's effects over the music):
// room made with the mixer, so such a moment adds voices without asking the heap.
constexpr size_t kVoiceRoom = 64;

// Everything the main thread and the rendering thread share. Each AudioMixer method takes the lock
// before touching it, while the helpers below expect their caller to hold it already; the mutex is
// not recursive, so they must not take it again.
struct MixerState {
  MixerState() { voices.reserve(kVoiceRoom); }
  std::mutex lock;
  std::vector<Voice> voices;
  // Handles start at 1, which leaves 0 free to mean no voice.
  int nextId = 1;
  float master = 1.0f;
  bool deviceOpen = false;
  int voicesPerClip = AudioMixer::kDefaultVoicesPerClip;
  // Carried from buffer to buffer so the limiter's recovery runs on without a jump at buffer
  // borders.
  float limiterGain = 1.0f;
  AudioMixer::Tap tap;
};

// The mixer of the process: the audio device's thread renders from it, so it
// is not in an engine's context; every field is read and written behind its
// lock. An engine's voices and settings are its own (see MixerSession).
MixerState& M() {
  static MixerState m;
  return m;
}

// Voices and the mixer's settings belong to the engine that made them: the
// session starts them fresh and clears them when the engine's context goes,
// so no voice outlives the clips of its engine.
void ClearVoicesAndSettings() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.voices.clear();
  m.master = 1.0f;
  m.voicesPerClip = AudioMixer::kDefaultVoicesPerClip;
  m.limiterGain = 1.0f;
  m.tap = nullptr;
}
struct MixerSession {
  MixerSession() { ClearVoicesAndSettings(); }
  MixerSession(const MixerSession&) = delete;
  MixerSession& operator=(const MixerSession&) = delete;
  ~MixerSession() { ClearVoicesAndSettings(); }
};

// NaN and infinity become normal speed. The lower bound keeps the step above zero, so a voice that
// runs always moves forward and a one-shot reaches its end.
float ClampPitch(float p) { return std::clamp(std::isfinite(p) ? p : 1.0f, 0.01f, 8.0f); }

// The pointer holds only under the lock and until the voice list next changes. Released voices are
// skipped, so a handle goes dead the moment its final fade begins.
Voice* Find(MixerState& m, int id) {
  for (auto& v : m.voices)
    if (v.id == id && !v.released) return &v;
  return nullptr;
}

// Envelope change per output frame for a full 0 to 1 sweep: 0.008 seconds gives 1/384. Zero or
// negative seconds give 1, which finishes any fade within one frame.
float StepFor(float seconds) {
  return seconds > 0 ? 1.0f / (seconds * static_cast<float>(AudioClip::kSampleRate)) : 1.0f;
}

// Leaves env where it is, so a fade reversed halfway turns around from its current level instead
// of jumping.
void FadeTo(Voice& v, float target, float seconds) {
  v.envTarget = target;
  v.envStep = StepFor(seconds);
}

// Whether a voice is at rest: a finished fade-out (released voices end, paused ones hold).
bool Silent(const Voice& v) { return v.envTarget == 0.0f && v.env <= 0.0f; }

// Mixes (or only advances, when out is null) one voice; false once it ended.
bool RunVoice(Voice& v, float* out, int frames, float master) {
  const AudioClip& clip = *v.s.clip;
  const int n = clip.frames();
  if (n == 0) return false;
  if (Silent(v)) return !v.released;
  const double step = ClampPitch(v.s.pitch);
  const float gain = (v.s.mute ? 0.0f : v.s.volume) * (v.s.group ? v.s.group->gain() : 1.0f) * master;
  if (!out || gain == 0.0f) {
    // Nothing heard: a fade completes at once, a fading-out voice is over.
    v.env = v.envTarget;
    if (Silent(v)) return !v.released;
    v.position += step * frames;
    if (v.position >= n) {
      if (!v.s.loop) return false;
      v.position = std::fmod(v.position, static_cast<double>(n));
    }
    return true;
  }
  // Read only when heard: reading decodes a clip loaded to decode when asked.
  const float* src = clip.samples().data();
  for (int i = 0; i < frames; ++i) {
    if (v.env != v.envTarget) {
      v.env = v.env < v.envTarget ? std::min(v.envTarget, v.env + v.envStep) : std::max(v.envTarget, v.env - v.envStep);
      if (Silent(v)) return !v.released;
    }
    if (v.position >= n) {
      if (!v.s.loop) return false;
      v.position -= n * std::floor(v.position / n);
    }
    const int a = static_cast<int>(v.position);
    const float t = static_cast<float>(v.position - a);
    // The sample after the last one is the first again for loops, silence otherwise.
    const int b = a + 1 < n ? a + 1 : (v.s.loop ? 0 : -1);
    const float la = src[a * 2], ra = src[a * 2 + 1];
    const float lb = b >= 0 ? src[b * 2] : 0.0f, rb = b >= 0 ? src[b * 2 + 1] : 0.0f;
    const float g = gain * v.env;
    out[i * 2] += g * (la + (lb - la) * t);
    out[i * 2 + 1] += g * (ra + (rb - ra) * t);
    v.position += step;
  }
  if (v.position >= n && !v.s.loop) return false;
  return true;
}

// Runs each voice once and removes the ended ones. The others keep their order, which Play relies
// on to find the oldest.
void RunAll(MixerState& m, float* out, int frames) {
  std::erase_if(m.voices, [&](Voice& v) { return !RunVoice(v, out, frames, m.master); });
}

// A peak limiter without look-ahead: the gain drops at once to whatever keeps
// the frame under the ceiling and recovers over about 80 ms, so loud overlaps
// are turned down instead of clipped.
void Limit(MixerState& m, float* out, int frames) {
  // Share of the missing gain regained per frame, about 1/3840. After 3840 frames, or 80 ms,
  // roughly 37% of the reduction is left.
  static const float release = 1.0f - std::exp(-1.0f / (0.08f * AudioClip::kSampleRate));
  float g = m.limiterGain;
  for (int i = 0; i < frames; ++i) {
    float& l = out[i * 2];
    float& r = out[i * 2 + 1];
    // An infinite peak would force the gain to 0 and turn the sample into NaN, so such values
    // become silence before the peak is measured.
    if (!std::isfinite(l)) l = 0.0f;
    if (!std::isfinite(r)) r = 0.0f;
    const float peak = std::max(std::abs(l), std::abs(r));
    // Recovery comes before the ceiling test, so the regained gain cannot lift this frame over the
    // limit. A peak of 1.782 sets the gain to 0.5, and both channels share it, which keeps the
    // stereo balance.
    g += (1.0f - g) * release;
    if (peak * g > AudioMixer::kCeiling) g = AudioMixer::kCeiling / peak;
    l *= g;
    r *= g;
  }
  m.limiterGain = g;
}

}  // namespace

int AudioMixer::Play(const VoiceSettings& settings) {
  if (!settings.clip || settings.clip->frames() == 0) return 0;
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  // One clip on too many voices (a burst of the same effect) gives way oldest first.
  int same = 0;
  for (const auto& v : m.voices) same += (!v.released && v.s.clip == settings.clip) ? 1 : 0;
  for (auto& v : m.voices) {
    if (same < m.voicesPerClip) break;
    if (v.released || v.s.clip != settings.clip) continue;
    v.released = true;
    FadeTo(v, 0.0f, kClickFade);
    --same;
  }
  // A clip loaded while nobody listened decodes here, on the caller's
  // thread, once someone does: never on the sound card's.
  if (m.deviceOpen || m.tap) (void)settings.clip->samples();
  Voice v;
  v.id = m.nextId++;
  v.s = settings;
  if (settings.fadeIn > 0) {
    v.env = 0.0f;
    FadeTo(v, 1.0f, settings.fadeIn);
  }
  m.voices.push_back(std::move(v));
  return m.voices.back().id;
}

// Cuts at once, without a fade, and also removes a voice that is already fading out. Handle 0
// matches nothing.
void AudioMixer::Stop(int voice) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  std::erase_if(m.voices, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::Stop(int voice, float seconds) {
  if (seconds <= 0) return Stop(voice);
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  if (Voice* v = Find(m, voice)) {
    v->released = true;
    // A paused voice is silent already and simply goes.
    if (v->paused) v->env = 0.0f;
    FadeTo(*v, 0.0f, seconds);
  }
}

// Asking for the state the voice is already in returns early, so a repeated call does not restart
// a running fade.
void AudioMixer::SetPaused(int voice, bool paused, float seconds) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  Voice* v = Find(m, voice);
  if (!v || v->paused == paused) return;
  v->paused = paused;
  FadeTo(*v, paused ? 0.0f : 1.0f, seconds);
}

bool AudioMixer::IsPaused(int voice) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  const Voice* v = Find(m, voice);
  return v && v->paused;
}

// A paused voice still counts as playing; one fading to its end does not.
bool AudioMixer::IsPlaying(int voice) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  return voice != 0 && Find(m, voice) != nullptr;
}

// The voice's own clip is set aside and put back, so callers may pass a null clip. The mixer group
// is replaced too, while position and envelope carry on.
void AudioMixer::Update(int voice, const VoiceSettings& settings) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  if (Voice* v = Find(m, voice)) {
    auto clip = std::move(v->s.clip);
    v->s = settings;
    v->s.clip = std::move(clip);
  }
}

// Measured in the clip's own time, so at pitch 2 it runs twice as fast as the clock.
float AudioMixer::Time(int voice) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  const Voice* v = Find(m, voice);
  return v ? static_cast<float>(v->position / AudioClip::kSampleRate) : 0.0f;
}

void AudioMixer::SetTime(int voice, float seconds) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  // Clamped to the last frame, so seeking past the end leaves one frame to play rather than an
  // invalid position.
  if (Voice* v = Find(m, voice))
    v->position = std::clamp(static_cast<double>(seconds) * AudioClip::kSampleRate, 0.0,
                             static_cast<double>(std::max(0, v->s.clip->frames() - 1)));
}

int AudioMixer::voiceCount() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  return static_cast<int>(std::count_if(m.voices.begin(), m.voices.end(), [](const Voice& v) { return !v.released; }));
}

int AudioMixer::voicesPerClip() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  return m.voicesPerClip;
}

// At least 1, or a new voice could never fit within the limit. Lowering it stops nothing by
// itself; the surplus is released when that clip is next played.
void AudioMixer::SetVoicesPerClip(int count) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.voicesPerClip = std::max(1, count);
}

// A clip appears once for each of its sounding voices, so the result can hold duplicates.
std::vector<std::shared_ptr<AudioClip>> AudioMixer::SoundingClips() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (const auto& v : m.voices)
    if (!v.released && !v.paused) clips.push_back(v.s.clip);
  return clips;
}

void AudioMixer::StopAll() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.voices.clear();
}

float AudioMixer::masterVolume() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  return m.master;
}

void AudioMixer::SetMasterVolume(float volume) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.master = std::max(0.0f, volume);
}

void AudioMixer::Mix(float* out, int frames) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  RunAll(m, out, frames);
}

// With no output buffer RunVoice takes its silent path: positions move on by frames times pitch,
// and fades complete at once.
void AudioMixer::Advance(int frames) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  RunAll(m, nullptr, frames);
}

void AudioMixer::Render(float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * AudioClip::kChannels, 0.0f);
  MixerState& m = M();
  Tap tap;
  {
    std::lock_guard<std::mutex> g(m.lock);
    RunAll(m, out, frames);
    Limit(m, out, frames);
    // The tap is copied under the lock and called after it is released, so it may call the mixer
    // without deadlocking. A render already under way can therefore still call a tap that SetTap
    // has just replaced.
    tap = m.tap;
  }
  if (tap) tap(out, frames);
}

namespace {
// The voices' clips decoded, for a listener that starts now (see Play).
void DecodeVoices(MixerState& m) {
  for (auto& v : m.voices) (void)v.s.clip->samples();
}
}  // namespace

void AudioMixer::SetTap(Tap tap) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.tap = std::move(tap);
  if (m.tap) DecodeVoices(m);
}

bool AudioMixer::hasTap() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  return static_cast<bool>(m.tap);
}

bool AudioMixer::deviceOpen() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  return m.deviceOpen;
}

void AudioMixer::SetDeviceOpen(bool open) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.deviceOpen = open;
  if (open) DecodeVoices(m);
}

// --- AudioSource -----------------------------------------------------------------

AudioSource::AudioSource() {
  _receivesFrameHooks = false;
  // Room for a few effects at once, made with the source rather than at its first effect mid-race.
  _oneShots.reserve(AudioMixer::kDefaultVoicesPerClip);
}

VoiceSettings AudioSource::MainVoice() const { return VoiceSettings{clip, _group, _volume, _pitch, _loop, _mute}; }

void AudioSource::Play(float fadeIn) {
  // The old voice fades out while the new one starts, which avoids a click. With no voice the
  // handle is 0 and the call does nothing.
  AudioMixer::Stop(_voice, AudioMixer::kClickFade);
  VoiceSettings v = MainVoice();
  v.fadeIn = fadeIn;
  _voice = isActiveAndEnabled() ? AudioMixer::Play(v) : 0;
  // The pause flag belongs to the source, so a clip started while paused is held at once and waits
  // for UnPause.
  if (_voice && _paused) AudioMixer::SetPaused(_voice, true, 0.0f);
}

void AudioSource::Stop(float fadeOut) {
  AudioMixer::Stop(_voice, fadeOut);
  _voice = 0;
  for (auto& s : _oneShots) AudioMixer::Stop(s.voice, fadeOut);
  _oneShots.clear();
}

void AudioSource::Pause() {
  _paused = true;
  AudioMixer::SetPaused(_voice, true);
  for (auto& s : _oneShots) AudioMixer::SetPaused(s.voice, true);
}

void AudioSource::UnPause() {
  _paused = false;
  AudioMixer::SetPaused(_voice, false);
  for (auto& s : _oneShots) AudioMixer::SetPaused(s.voice, false);
}

int AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return 0;
  // Handles of ended one-shots are cleared out here, which keeps the list from growing with every
  // effect played.
  std::erase_if(_oneShots, [](const OneShot& s) { return !AudioMixer::IsPlaying(s.voice); });
  VoiceSettings v{oneShot, _group, _volume * volumeScale, _pitch, false, _mute};
  const int id = AudioMixer::Play(v);
  // The scale is kept so Refresh can work out the volume again: a source at 0.5 with scale 0.8
  // plays at 0.4.
  if (id) _oneShots.push_back({id, volumeScale});
  return id;
}

// Acts only on one-shots this source started; any other handle is ignored.
void AudioSource::StopOneShot(int voice, float fadeOut) {
  auto it = std::find_if(_oneShots.begin(), _oneShots.end(), [voice](const OneShot& s) { return s.voice == voice; });
  if (it == _oneShots.end()) return;
  AudioMixer::Stop(voice, fadeOut);
  _oneShots.erase(it);
}

bool AudioSource::isPlaying() const {
  if (AudioMixer::IsPlaying(_voice)) return true;
  // Pruning inside a const method is why _oneShots is mutable. It is skipped while the main clip
  // plays.
  std::erase_if(_oneShots, [](const OneShot& s) { return !AudioMixer::IsPlaying(s.voice); });
  return !_oneShots.empty();
}

float AudioSource::time() const { return AudioMixer::Time(_voice); }
void AudioSource::SetTime(float seconds) { AudioMixer::SetTime(_voice, seconds); }

// Pushes the current settings to the voices already playing. Update ignores the clip, so a newly
// assigned clip is heard only from the next Play.
void AudioSource::Refresh() {
  AudioMixer::Update(_voice, MainVoice());
  for (auto& s : _oneShots)
    AudioMixer::Update(s.voice, VoiceSettings{nullptr, _group, _volume * s.volumeScale, _pitch, false, _mute});
}

void AudioSource::SetOutputGroup(std::shared_ptr<MixerGroup> group) {
  _group = std::move(group);
  Refresh();
}
void AudioSource::SetVolume(float v) {
  _volume = std::clamp(v, 0.0f, 1.0f);
  Refresh();
}
void AudioSource::SetPitch(float p) {
  // Stored as given; the mixer clamps it when it runs the voice.
  _pitch = p;
  Refresh();
}
void AudioSource::SetLoop(bool l) {
  _loop = l;
  // Only the main voice is updated, since one-shots never loop.
  AudioMixer::Update(_voice, MainVoice());
}
void AudioSource::SetMute(bool m) {
  _mute = m;
  Refresh();
}

void AudioSource::ReadSettings(Settings& settings) {
  settings.Read("clip", clip);
  settings.Read("output", _group);
  settings.Read("volume", _volume);
  _volume = std::clamp(_volume, 0.0f, 1.0f);
  settings.Read("pitch", _pitch);
  settings.Read("loop", _loop);
  settings.Read("mute", _mute);
  settings.Read("playOnAwake", playOnAwake);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// The voices finish their short fade inside the mixer, which no longer needs the source for that.
void AudioSource::OnDisable() { Stop(); }

// --- registration ----------------------------------------------------------------

void RegisterAudioTypes() {
  Registry::RegisterComponent<AudioSource>("AudioSource");
  Registry::RegisterAsset<MixerGroup>("MixerGroup");
  Resources::RegisterLoader<AudioClip>([](const std::string& path) -> std::shared_ptr<AudioClip> {
    std::string bytes, file;
    if (!Resources::ReadFile(path, {".wav"}, bytes, &file)) return nullptr;
    // A run nobody hears (headless, no recording) never reads the samples:
    // decoded they are several times the file's size, so such a clip keeps
    // only its length and where to read it from.
    const bool heard = AudioMixer::deviceOpen() || AudioMixer::hasTap();
    auto clip = AudioClip::FromWav(bytes, path, heard ? AudioClip::Decode::Now : AudioClip::Decode::WhenAsked, file);
    if (clip) clip->SetResourcePath(path);
    return clip;
  });
  if (Context::Exists()) Context::Current().Get<MixerSession>();
  // The null device: with no sound card, voices move on with real time so
  // one-shots end when they would have been heard to end.
  if (Engine::Exists())
    Engine::Current().AddPhaseCallback(FramePhase::EndOfFrame, [] {
      if (AudioMixer::deviceOpen()) return;
      const int frames = static_cast<int>(std::lround(Time::unscaledDeltaTime() * AudioClip::kSampleRate));
      if (frames <= 0) return;
      // A recording hears the mix the frame clock renders; otherwise nobody listens.
      if (AudioMixer::hasTap()) {
        static thread_local std::vector<float> buffer;
        buffer.resize(static_cast<size_t>(frames) * AudioClip::kChannels);
        AudioMixer::Render(buffer.data(), frames);
      } else {
        AudioMixer::Advance(frames);
      }
    });
}

}  // namespace engine
