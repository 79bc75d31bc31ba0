// Reading WAV files and the sound card, through SDL2 (the desktop build).

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

namespace {

// The WAV file's samples in the mixer's format, or the reason they cannot be had.
// With `lengthOnly`, stops once the length is known without converting, where
// the file is at the mixer's rate (a change of channels or sample format
// keeps the number of frames); `frames` is then set and `samples` left empty.
std::string DecodeWav(const std::string& bytes, bool lengthOnly, std::vector<float>& samples, int& frames) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec wavFormat{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length))
    return fmt::format("is not a readable WAV file: {}", SDL_GetError());
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, AudioClip::kChannels,
                        AudioClip::kSampleRate) < 0) {
    SDL_FreeWAV(buffer);
    return fmt::format("has a format the mixer cannot convert: {}", SDL_GetError());
  }
  const Uint32 frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8u * wavFormat.channels;
  if (lengthOnly && wavFormat.freq == AudioClip::kSampleRate && frameBytes > 0) {
    SDL_FreeWAV(buffer);
    frames = static_cast<int>(length / frameBytes);
    return {};
  }
  // Room for the conversion's widest step, left unset: the converter writes
  // before it reads past the WAV's own bytes.
  std::unique_ptr<Uint8[]> work(
      new Uint8[static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult))]);
  std::memcpy(work.get(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.get();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return fmt::format("could not be converted: {}", SDL_GetError());
  const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
  samples.resize(outBytes / sizeof(float));
  std::memcpy(samples.data(), work.get(), samples.size() * sizeof(float));
  return {};
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& bytes, const std::string& clipName, Decode decode,
                                              const std::string& sourceFile) {
  std::vector<float> samples;
  int frames = -1;
  if (const std::string why = DecodeWav(bytes, decode == Decode::WhenAsked, samples, frames); !why.empty()) {
    Log::Warning(fmt::format("Sound \"{}\" {}", clipName, why));
    return nullptr;
  }
  if (frames < 0) return FromSamples(std::move(samples), clipName);
  auto clip = std::make_shared<AudioClip>();
  clip->name = clipName;
  clip->_frames = frames;
  if (sourceFile.empty())
    clip->_wav = bytes;
  else
    clip->_wavFile = sourceFile;
  clip->_pending.store(true, std::memory_order_release);
  return clip;
}

void AudioClip::DecodeDeferred() const {
  std::call_once(_decodeOnce, [this] {
    int unused = 0;
    if (!_wavFile.empty() && !ReadWholeFile(_wavFile, _wav))
      Log::Warning(fmt::format("Sound \"{}\" could not be read again from \"{}\"", name, _wavFile));
    else if (const std::string why = DecodeWav(_wav, false, _samples, unused); !why.empty())
      Log::Warning(fmt::format("Sound \"{}\" {}", name, why));
    // The length was promised when the clip was made: a file that decodes
    // shorter or not at all plays silence to it.
    _samples.resize(static_cast<size_t>(_frames) * kChannels, 0.0f);
    std::string().swap(_wav);
    std::string().swap(_wavFile);
    _pending.store(false, std::memory_order_release);
  });
}

namespace {
// The output device is the process's, like SDL's audio subsystem it comes
// from: the backend opens and closes it on the main thread, and it is not tied
// to one engine. Its thread reads only the mixer, behind the mixer's lock.
SDL_AudioDeviceID& OpenDevice() {
  static SDL_AudioDeviceID device = 0;
  return device;
}

void SDLCALL FillBuffer(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(sizeof(float) * AudioClip::kChannels);
  AudioMixer::Render(out, frames);
}
// The ALSA library writes its own diagnostics to standard error while SDL
// looks for a card ("ALSA lib confmisc.c:855:(parse_card) cannot find card
// '0'" and a dozen more on a machine without one); SDL's error text already
// says why no card opened, and the game writes that as its one line. SDL loads
// ALSA when it tries it, so its error handler is set through the same library
// loaded here first, which stays loaded for the process (no new link).
extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
    return true;
  }();
  (void)done;
}
}  // namespace

bool AudioDevice::Open(std::string* why) {
  SDL_AudioDeviceID& device = OpenDevice();
  if (device) return true;
  QuietAlsa();
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioClip::kChannels;
  want.samples = 1024;
  want.callback = FillBuffer;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) {
    if (why) *why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  AudioMixer::SetDeviceOpen(true);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void AudioDevice::Close() {
  SDL_AudioDeviceID& device = OpenDevice();
  if (!device) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  AudioMixer::SetDeviceOpen(false);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::isOpen() { return OpenDevice() != 0; }
std::string AudioDevice::DriverName() {
  const char* name = OpenDevice() ? SDL_GetCurrentAudioDriver() : nullptr;
  return name ? name : "null";
}

void AudioDevice::SetPaused(bool paused) {
  if (SDL_AudioDeviceID device = OpenDevice()) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

}  // namespace engine
