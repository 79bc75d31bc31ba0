// Clips, mixer groups, the mixer and the audio source.

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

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
  clip->_samples = std::move(stereo);
  clip->name = std::move(clipName);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& bytes, const std::string& clipName) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec wavFormat{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length)) {
    Log::Warning(fmt::format("Sound \"{}\" is not a readable WAV file: {}", clipName, SDL_GetError()));
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, kChannels,
                        kSampleRate) < 0) {
    SDL_FreeWAV(buffer);
    Log::Warning(fmt::format("Sound \"{}\" has a format the mixer cannot convert: {}", clipName, SDL_GetError()));
    return nullptr;
  }
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    Log::Warning(fmt::format("Sound \"{}\" could not be converted: {}", clipName, SDL_GetError()));
    return nullptr;
  }
  const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
  std::vector<float> samples(outBytes / sizeof(float));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  return FromSamples(std::move(samples), clipName);
}

// --- MixerGroup ----------------------------------------------------------------

void MixerGroup::ReadSettings(Settings& settings) {
  float v = volume();
  bool m = mute();
  settings.Read("volume", v);
  settings.Read("mute", m);
  SetVolume(v);
  SetMute(m);
}

// --- AudioMixer ----------------------------------------------------------------

namespace {

struct Voice {
  int id = 0;
  VoiceSettings s;
  double position = 0;  // in clip frames
};

struct MixerState {
  std::mutex lock;
  std::vector<Voice> voices;
  int nextId = 1;
  float master = 1.0f;
  bool deviceOpen = false;
};

MixerState& M() {
  static MixerState m;
  return m;
}

float ClampPitch(float p) { return std::clamp(std::isfinite(p) ? p : 1.0f, 0.01f, 8.0f); }

Voice* Find(MixerState& m, int id) {
  for (auto& v : m.voices)
    if (v.id == id) return &v;
  return nullptr;
}

// Mixes (or only advances, when out is null) one voice; false once it ended.
bool RunVoice(Voice& v, float* out, int frames, float master) {
  const AudioClip& clip = *v.s.clip;
  const int n = clip.frames();
  if (n == 0) return false;
  const float* src = clip.samples().data();
  const double step = ClampPitch(v.s.pitch);
  const float gain = (v.s.mute ? 0.0f : v.s.volume) * (v.s.group ? v.s.group->gain() : 1.0f) * master;
  if (!out || gain == 0.0f) {
    v.position += step * frames;
    if (v.position >= n) {
      if (!v.s.loop) return false;
      v.position = std::fmod(v.position, static_cast<double>(n));
    }
    return true;
  }
  for (int i = 0; i < frames; ++i) {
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
    out[i * 2] += gain * (la + (lb - la) * t);
    out[i * 2 + 1] += gain * (ra + (rb - ra) * t);
    v.position += step;
  }
  if (v.position >= n && !v.s.loop) return false;
  return true;
}

void RunAll(float* out, int frames) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  std::erase_if(m.voices, [&](Voice& v) { return !RunVoice(v, out, frames, m.master); });
}

}  // namespace

int AudioMixer::Play(const VoiceSettings& settings) {
  if (!settings.clip || settings.clip->frames() == 0) return 0;
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  Voice v;
  v.id = m.nextId++;
  v.s = settings;
  m.voices.push_back(std::move(v));
  return m.voices.back().id;
}

void AudioMixer::Stop(int voice) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  std::erase_if(m.voices, [voice](const Voice& v) { return v.id == voice; });
}

bool AudioMixer::IsPlaying(int voice) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  return voice != 0 && Find(m, voice) != nullptr;
}

void AudioMixer::Update(int voice, const VoiceSettings& settings) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  if (Voice* v = Find(m, voice)) {
    auto clip = std::move(v->s.clip);
    v->s = settings;
    v->s.clip = std::move(clip);
  }
}

float AudioMixer::Time(int voice) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  const Voice* v = Find(m, voice);
  return v ? static_cast<float>(v->position / AudioClip::kSampleRate) : 0.0f;
}

void AudioMixer::SetTime(int voice, float seconds) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  if (Voice* v = Find(m, voice))
    v->position = std::clamp(static_cast<double>(seconds) * AudioClip::kSampleRate, 0.0,
                             static_cast<double>(std::max(0, v->s.clip->frames() - 1)));
}

int AudioMixer::voiceCount() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  return static_cast<int>(m.voices.size());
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

void AudioMixer::Mix(float* out, int frames) { RunAll(out, frames); }
void AudioMixer::Advance(int frames) { RunAll(nullptr, frames); }

bool AudioMixer::deviceOpen() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  return m.deviceOpen;
}

void AudioMixer::SetDeviceOpen(bool open) {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.deviceOpen = open;
}

void AudioMixer::Reset() {
  MixerState& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.voices.clear();
  m.master = 1.0f;
}

// --- AudioDevice (SDL) --------------------------------------------------------

namespace {
SDL_AudioDeviceID g_device = 0;

void SDLCALL FillBuffer(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(sizeof(float) * AudioClip::kChannels);
  std::fill(out, out + frames * AudioClip::kChannels, 0.0f);
  AudioMixer::Mix(out, frames);
  for (int i = 0; i < frames * AudioClip::kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
}  // namespace

bool AudioDevice::Open(std::string& why) {
  if (g_device) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioClip::kChannels;
  want.samples = 1024;
  want.callback = FillBuffer;
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!g_device) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  AudioMixer::SetDeviceOpen(true);
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void AudioDevice::Close() {
  if (!g_device) return;
  SDL_CloseAudioDevice(g_device);
  g_device = 0;
  AudioMixer::SetDeviceOpen(false);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::isOpen() { return g_device != 0; }
std::string AudioDevice::DriverName() {
  const char* name = g_device ? SDL_GetCurrentAudioDriver() : nullptr;
  return name ? name : "null";
}

void AudioDevice::SetPaused(bool paused) {
  if (g_device) SDL_PauseAudioDevice(g_device, paused ? 1 : 0);
}

// --- AudioSource -----------------------------------------------------------------

AudioSource::AudioSource() { _receivesFrameHooks = false; }

VoiceSettings AudioSource::MainVoice() const { return VoiceSettings{clip, _group, _volume, _pitch, _loop, _mute}; }

void AudioSource::Play() {
  AudioMixer::Stop(_voice);
  _voice = isActiveAndEnabled() ? AudioMixer::Play(MainVoice()) : 0;
}

void AudioSource::Stop() {
  AudioMixer::Stop(_voice);
  _voice = 0;
  for (auto& s : _oneShots) AudioMixer::Stop(s.voice);
  _oneShots.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  std::erase_if(_oneShots, [](const OneShot& s) { return !AudioMixer::IsPlaying(s.voice); });
  VoiceSettings v{oneShot, _group, _volume * volumeScale, _pitch, false, _mute};
  if (int id = AudioMixer::Play(v)) _oneShots.push_back({id, volumeScale});
}

bool AudioSource::isPlaying() const {
  if (AudioMixer::IsPlaying(_voice)) return true;
  std::erase_if(_oneShots, [](const OneShot& s) { return !AudioMixer::IsPlaying(s.voice); });
  return !_oneShots.empty();
}

float AudioSource::time() const { return AudioMixer::Time(_voice); }
void AudioSource::SetTime(float seconds) { AudioMixer::SetTime(_voice, seconds); }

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
  _pitch = p;
  Refresh();
}
void AudioSource::SetLoop(bool l) {
  _loop = l;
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

void AudioSource::OnDisable() { Stop(); }

// --- registration ----------------------------------------------------------------

void RegisterAudioTypes() {
  Registry::RegisterComponent<AudioSource>("AudioSource");
  Registry::RegisterAsset<MixerGroup>("MixerGroup");
  Resources::RegisterLoader<AudioClip>([](const std::string& path) -> std::shared_ptr<AudioClip> {
    std::string bytes;
    if (!Resources::ReadFile(path, {".wav"}, bytes)) return nullptr;
    auto clip = AudioClip::FromWav(bytes, path);
    if (clip) clip->SetResourcePath(path);
    return clip;
  });
  AudioMixer::Reset();
  // The null device: with no sound card, voices move on with real time so
  // one-shots end when they would have been heard to end.
  if (Engine::Exists())
    Engine::Current().AddPhaseCallback(FramePhase::EndOfFrame, [] {
      if (AudioMixer::deviceOpen()) return;
      const int frames = static_cast<int>(std::lround(Time::unscaledDeltaTime() * AudioClip::kSampleRate));
      if (frames > 0) AudioMixer::Advance(frames);
    });
}

}  // namespace engine
