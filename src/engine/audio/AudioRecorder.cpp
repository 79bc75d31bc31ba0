#include "engine/audio/AudioRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

namespace {

struct RecorderState {
  std::mutex lock;
  std::ofstream file;
  int64_t frames = 0;
  bool failed = false;
};

// The recorder is the process's, like the mixer whose thread writes to it;
// every field is behind its lock.
RecorderState& R() {
  static RecorderState r;
  return r;
}

void Put16(std::ofstream& f, uint16_t v) {
  // WAV stores numbers low byte first; shifting gives that order on any host.
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  f.write(b, 2);
}
void Put32(std::ofstream& f, uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                     static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
  f.write(b, 4);
}

// The 44-byte header of a PCM WAV file holding `frames` stereo 16-bit frames.
void WriteHeader(std::ofstream& f, int64_t frames) {
  // Four bytes per frame, capped so that adding 36 still fits 32 bits. 48000 frames give 192000
  // data bytes and a RIFF size of 192036.
  const uint32_t bytes = static_cast<uint32_t>(std::min<int64_t>(frames * 4, 0xffffffffLL - 36));
  f.write("RIFF", 4);
  Put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, AudioClip::kChannels);
  Put32(f, AudioClip::kSampleRate);
  Put32(f, AudioClip::kSampleRate * AudioClip::kChannels * 2);
  Put16(f, AudioClip::kChannels * 2);
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, bytes);
}

void Append(const float* out, int frames) {
  RecorderState& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  // A render that copied the tap before Stop removed it can still arrive here, and then finds the
  // file closed.
  if (!r.file.is_open() || r.failed) return;
  std::vector<char> pcm(static_cast<size_t>(frames) * AudioClip::kChannels * 2);
  for (size_t i = 0; i < static_cast<size_t>(frames) * AudioClip::kChannels; ++i) {
    // Clamping first keeps the result within 16 bits: 1.0 becomes 32767, -1.0 becomes -32767.
    const auto q = static_cast<int16_t>(std::lround(std::clamp(out[i], -1.0f, 1.0f) * 32767.0f));
    pcm[i * 2] = static_cast<char>(q & 0xff);
    pcm[i * 2 + 1] = static_cast<char>((static_cast<uint16_t>(q) >> 8) & 0xff);
  }
  r.file.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
  if (!r.file) r.failed = true;
  r.frames += frames;
}

}  // namespace

bool AudioRecorder::Start(const std::string& path, std::string* why) {
  RecorderState& r = R();
  {
    std::lock_guard<std::mutex> g(r.lock);
    if (r.file.is_open()) {
      if (why) *why = "a recording is already running";
      return false;
    }
    r.file.open(path, std::ios::binary | std::ios::trunc);
    if (!r.file) {
      if (why) *why = std::strerror(errno);
      r.file = std::ofstream();
      return false;
    }
    r.frames = 0;
    r.failed = false;
    WriteHeader(r.file, 0);
  }
  AudioMixer::SetTap(&Append);
  return true;
}

bool AudioRecorder::Stop() {
  AudioMixer::SetTap(nullptr);
  RecorderState& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  if (!r.file.is_open()) return false;
  r.file.seekp(0);
  WriteHeader(r.file, r.frames);
  r.file.close();
  const bool ok = !r.failed && !r.file.fail();
  r.failed = false;
  return ok;
}

bool AudioRecorder::recording() {
  RecorderState& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  return r.file.is_open();
}

int64_t AudioRecorder::framesWritten() {
  RecorderState& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  // Keeps the last recording's count after Stop, until the next successful Start.
  return r.frames;
}

}  // namespace engine
