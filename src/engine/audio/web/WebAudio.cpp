// Reading WAV files and the sound card in a browser: the page's Web Audio
// context pulls the engine's mixer through a script processor, on the main
// thread between frames (there are no threads). Browsers start a page's sound
// only after a tap or a key: the context is made at once and resumed by the
// backend on the first one.

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

namespace {

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// One sample of `bits` at `p` as -1..1.
float SampleAt(const unsigned char* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
  }
  switch (bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(Le16(p)) / 32768.0f;
    case 24: {
      const uint32_t top =
          static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 24;
      return static_cast<float>(static_cast<int32_t>(top)) / 2147483648.0f;
    }
    default:
      return static_cast<float>(static_cast<int32_t>(Le32(p))) / 2147483648.0f;
  }
}

// Decodes PCM (8, 16, 24, 32 bits) or 32-bit float WAV data, mono or stereo,
// to interleaved stereo at the mixer's rate; "" or the reason it cannot.
std::string DecodeWav(const std::string& bytes, std::vector<float>& out) {
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return "not a RIFF/WAVE file";
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const unsigned char* data = nullptr;
  size_t dataBytes = 0;
  for (size_t at = 12; at + 8 <= n;) {
    const uint32_t size = Le32(d + at + 4);
    const unsigned char* body = d + at + 8;
    const size_t room = n - at - 8;
    if (std::memcmp(d + at, "fmt ", 4) == 0 && size >= 16 && room >= 16) {
      format = Le16(body);
      channels = Le16(body + 2);
      rate = Le32(body + 4);
      bits = Le16(body + 14);
      // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format.
      if (format == 0xFFFE && size >= 40 && room >= 40) format = Le16(body + 24);
    } else if (std::memcmp(d + at, "data", 4) == 0) {
      data = body;
      dataBytes = std::min<size_t>(size, room);
    }
    at += 8 + static_cast<size_t>(size) + (size & 1);
  }
  if (!data) return "no data chunk";
  const bool isFloat = format == 3;
  if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32))
    return fmt::format("format {} with {} bits a sample is not supported", format, bits);
  if (channels < 1 || channels > 2) return fmt::format("{} channels are not supported", channels);
  if (rate == 0) return "a sample rate of 0";
  const size_t step = static_cast<size_t>(bits / 8) * static_cast<size_t>(channels);
  const size_t frames = dataBytes / step;
  std::vector<float> in(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const unsigned char* p = data + i * step;
    const float l = SampleAt(p, bits, isFloat);
    const float r = channels == 2 ? SampleAt(p + bits / 8, bits, isFloat) : l;
    in[2 * i] = l;
    in[2 * i + 1] = r;
  }
  if (rate == static_cast<uint32_t>(AudioClip::kSampleRate)) {
    out = std::move(in);
    return "";
  }
  // Another rate is brought to the mixer's by linear interpolation.
  const double ratio = static_cast<double>(rate) / AudioClip::kSampleRate;
  const size_t outFrames = frames == 0 ? 0 : static_cast<size_t>(static_cast<double>(frames) / ratio);
  out.assign(outFrames * 2, 0.0f);
  for (size_t i = 0; i < outFrames; ++i) {
    const double at = static_cast<double>(i) * ratio;
    const size_t a = std::min(frames - 1, static_cast<size_t>(at));
    const size_t b = std::min(frames - 1, a + 1);
    const float t = static_cast<float>(at - static_cast<double>(a));
    for (int c = 0; c < 2; ++c) out[2 * i + c] = in[2 * a + c] + (in[2 * b + c] - in[2 * a + c]) * t;
  }
  return "";
}

// clang-format off
EM_JS(int, vavu_web_audio_open, (int rate, int frames), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var ctx;
  try {
    ctx = new Context({sampleRate: rate, latencyHint: "interactive"});
  } catch (e) {
    ctx = new Context();
  }
  var node = ctx.createScriptProcessor(frames, 0, 2);
  var buffer = _malloc(frames * 8);
  node.onaudioprocess = function(e) {
    var out = e.outputBuffer;
    var n = out.length;
    _vavu_web_audio_render(buffer, n);
    var mix = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + n * 2);
    var l = out.getChannelData(0), r = out.getChannelData(1);
    for (var i = 0; i < n; ++i) {
      l[i] = mix[2 * i];
      r[i] = mix[2 * i + 1];
    }
  };
  node.connect(ctx.destination);
  Module.vavuAudio = {context: ctx, node: node, buffer: buffer, held: false};
  return 1;
});
// clang-format on

// clang-format off
EM_JS(void, vavu_web_audio_close, (), {
  var a = Module.vavuAudio;
  if (!a) return;
  a.node.disconnect();
  a.context.close();
  _free(a.buffer);
  Module.vavuAudio = null;
});
// clang-format on

// Resuming is allowed once the page has had a tap or a key; before that the
// browser keeps the context suspended and this does nothing.
// clang-format off
EM_JS(void, vavu_web_audio_hold, (int held), {
  var a = Module.vavuAudio;
  if (!a) return;
  a.held = !!held;
  if (held) {
    if (a.context.state === "running") a.context.suspend();
  } else if (a.context.state !== "running") {
    a.context.resume();
  }
});
// clang-format on

// clang-format off
EM_JS(int, vavu_web_audio_rate, (), { return Module.vavuAudio ? Module.vavuAudio.context.sampleRate : 0; });
// clang-format on

// Whether the page's audio is open: like the browser's audio context it is
// the page's, not an engine's. Read and written on the main thread.
bool& DeviceOpen() {
  static bool open = false;
  return open;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void vavu_web_audio_render(float* out, int frames) { AudioMixer::Render(out, frames); }

// The browser always has a listener, so every clip decodes now.
std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& bytes, const std::string& clipName, Decode,
                                              const std::string&) {
  std::vector<float> samples;
  const std::string why = DecodeWav(bytes, samples);
  if (!why.empty()) {
    Log::Warning(fmt::format("Sound \"{}\" is not a readable WAV file: {}", clipName, why));
    return nullptr;
  }
  return FromSamples(std::move(samples), clipName);
}

void AudioClip::DecodeDeferred() const {}

bool AudioDevice::Open(std::string* why) {
  if (DeviceOpen()) return true;
  if (!vavu_web_audio_open(AudioClip::kSampleRate, 1024)) {
    if (why) *why = "the browser has no Web Audio";
    return false;
  }
  if (const int rate = vavu_web_audio_rate(); rate != AudioClip::kSampleRate) {
    vavu_web_audio_close();
    if (why) *why = fmt::format("the browser's sound runs at {} Hz, not {} Hz", rate, AudioClip::kSampleRate);
    return false;
  }
  DeviceOpen() = true;
  AudioMixer::SetDeviceOpen(true);
  return true;
}

void AudioDevice::Close() {
  if (!DeviceOpen()) return;
  vavu_web_audio_close();
  DeviceOpen() = false;
  AudioMixer::SetDeviceOpen(false);
}

bool AudioDevice::isOpen() { return DeviceOpen(); }

std::string AudioDevice::DriverName() { return DeviceOpen() ? "webaudio" : "null"; }

void AudioDevice::SetPaused(bool paused) {
  if (DeviceOpen()) vavu_web_audio_hold(paused ? 1 : 0);
}

}  // namespace engine
