// Writes the game's sounds as 16-bit mono WAV files at 48 kHz (the mixer's
// rate, so loops are not resampled and stay seamless): the music loops, the
// race effects, the window and button sounds, the clock's chime and the wind
// gusts for flying. Every sound is synthesised from fixed seeds with integer
// sample counts, so runs of the tool give the same files byte for byte.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

// Scales a sound so its loudest sample sits at `peak`. Every effect stays well
// under full scale, so several at once leave the mixer's limiter little to do.
Samples Normalised(Samples s, double peak) {
  double m = 0;
  for (double v : s) m = std::max(m, std::abs(v));
  if (m > 0)
    for (double& v : s) v *= peak / m;
  return s;
}

bool WriteWav(const std::string& path, const Samples& s) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  auto u32 = [&f](uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
    f.write(b, 4);
  };
  auto u16 = [&f](uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    f.write(b, 2);
  };
  const uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (double v : s) {
    const auto q = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000.0));
    u16(static_cast<uint16_t>(q));
  }
  return static_cast<bool>(f);
}

size_t Frames(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
Samples Silence(double seconds) { return Samples(Frames(seconds), 0.0); }
double T(size_t i) { return static_cast<double>(i) / kRate; }

// A noise source that gives the same numbers on every run (its own generator, no
// library distribution, whose algorithm may differ between standard libraries).
class Noise {
 public:
  explicit Noise(uint32_t seed) : _rng(seed) {}
  double operator()() { return static_cast<double>(_rng()) / 2147483648.0 - 1.0; }

 private:
  std::mt19937 _rng;
};

// A state-variable filter: band-pass and low-pass outputs of one input.
struct Svf {
  double low = 0, band = 0;
  double Band(double in, double hz, double damping) {
    const double k = 2 * std::sin(kPi * std::min(hz, kRate / 6.0) / kRate);
    low += k * band;
    const double high = in - low - damping * band;
    band += k * high;
    return band;
  }
  double Low(double in, double hz, double damping) {
    Band(in, hz, damping);
    return low;
  }
};

// Attack, then an exponential decay; zero after `length`, with a short ramp out.
double Env(double t, double attack, double decay, double length) {
  if (t < 0 || t >= length) return 0;
  const double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  const double out = std::min(1.0, (length - t) / 0.004);
  return a * std::exp(-t * decay) * out;
}

// --- short effects ---------------------------------------------------------------

// A short, bright tick: a decaying tone with a noisy edge.
Samples Click() {
  Samples s = Silence(0.07);
  Noise noise(7);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    s[i] = (0.6 * std::sin(2 * kPi * 1750 * t) * std::exp(-t * 90) + 0.25 * noise() * std::exp(-t * 400)) *
           Env(t, 0.0005, 0, 0.07);
  }
  return s;
}

// A bell strike: a few inharmonic partials with their own decays.
void Bell(Samples& s, double start, double freq, double gain) {
  const double partials[4][3] = {{1.0, 1.0, 3.0}, {2.76, 0.5, 5.0}, {5.4, 0.25, 8.0}, {0.5, 0.3, 2.0}};
  const size_t from = Frames(start);
  for (size_t i = from; i < s.size(); ++i) {
    const double t = T(i - from);
    double v = 0;
    for (auto& p : partials) v += p[1] * std::sin(2 * kPi * freq * p[0] * t) * std::exp(-t * p[2]);
    s[i] += gain * v * std::min(1.0, t * 400) * std::min(1.0, T(s.size() - i) / 0.01);
  }
}

Samples Chime() {
  Samples s = Silence(1.6);
  Bell(s, 0.0, 880, 0.3);
  Bell(s, 0.35, 660, 0.3);
  return s;
}

// A gust of wind: noise through a resonant band-pass whose centre sweeps, under a swell.
Samples Wind(uint32_t seed, double seconds, double fromHz, double toHz) {
  Samples s = Silence(seconds);
  Noise noise(seed);
  Svf f;
  for (size_t i = 0; i < s.size(); ++i) {
    const double x = static_cast<double>(i) / s.size();
    const double env = std::pow(std::sin(kPi * x), 1.6);
    s[i] = 0.5 * f.Band(noise(), fromHz + (toHz - fromHz) * x, 0.35) * env;
  }
  return s;
}

// Tap to start: a bright rising chirp with a sparkle on top.
Samples TapStart() {
  Samples s = Silence(0.32);
  double phase = 0, phase2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    const double f = 440 * std::pow(2.0, t / 0.32 * 1.5);
    phase += 2 * kPi * f / kRate;
    phase2 += 2 * kPi * 2 * f / kRate;
    s[i] = (std::sin(phase) + 0.3 * std::sin(phase2)) * Env(t, 0.005, 6, 0.32);
  }
  return s;
}

// A growl: a low buzzing tone falling in pitch, roughened by noise and a fast tremolo.
Samples Roar() {
  Samples s = Silence(0.62);
  Noise noise(21);
  Svf f;
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    const double hz = 150 - 70 * t;
    phase += 2 * kPi * hz / kRate;
    double saw = 0;
    for (int h = 1; h <= 8; ++h) saw += std::sin(phase * h) / h;
    const double rough = f.Band(noise(), 420, 0.6);
    const double trem = 0.7 + 0.3 * std::sin(2 * kPi * 28 * t);
    s[i] = (0.6 * saw + 1.4 * rough) * trem * Env(t, 0.04, 3.0, 0.62);
  }
  return s;
}

// A splash: a noise burst whose brightness falls away, and a few droplets after it.
Samples Splash(uint32_t seed, double seconds, double drops) {
  Samples s = Silence(seconds);
  Noise noise(seed);
  Svf f;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    const double hz = 600 + 5000 * std::exp(-t * 10);
    s[i] = f.Low(noise(), hz, 0.9) * Env(t, 0.006, 9, seconds);
  }
  Noise place(seed + 100);
  for (int d = 0; d < static_cast<int>(drops); ++d) {
    const double at = seconds * (0.25 + 0.5 * (place() * 0.5 + 0.5));
    const double hz = 1200 + 900 * (place() * 0.5 + 0.5);
    const size_t from = Frames(at);
    for (size_t i = from; i < s.size(); ++i) {
      const double t = T(i - from);
      s[i] += 0.25 * std::sin(2 * kPi * (hz + 2500 * t) * t) * Env(t, 0.001, 60, seconds - at);
    }
  }
  return s;
}

// Wing beats: three soft whooshes, each a burst of low-passed noise.
Samples Flap() {
  Samples s = Silence(0.5);
  Noise noise(31);
  Svf f;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    const double beat = std::fmod(t, 0.15);
    const double env = std::sin(kPi * std::min(1.0, beat / 0.1)) * (beat < 0.1 ? 1.0 : 0.0);
    s[i] = f.Low(noise(), 900, 0.8) * env * Env(t, 0.002, 1.5, 0.45);
  }
  return s;
}

// A spring: a tone bouncing up and down in pitch as it dies away.
Samples Boing() {
  Samples s = Silence(0.45);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    const double hz = 300 + 220 * std::sin(2 * kPi * 9 * t) * std::exp(-t * 4) + 200 * t;
    phase += 2 * kPi * hz / kRate;
    s[i] = (std::sin(phase) + 0.2 * std::sin(3 * phase)) * Env(t, 0.003, 5, 0.45);
  }
  return s;
}

// A trumpet call: a brassy tone bending up, through a formant.
Samples Trumpet() {
  Samples s = Silence(0.7);
  Svf formant;
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    const double hz = 330 * (1 + 0.25 * std::min(1.0, t / 0.15)) * (1 + 0.01 * std::sin(2 * kPi * 6 * t));
    phase += 2 * kPi * hz / kRate;
    double saw = 0;
    for (int h = 1; h <= 12; ++h) saw += std::sin(phase * h) / h;
    s[i] = (0.4 * saw + formant.Band(saw, 1300, 0.3)) * Env(t, 0.05, 2.2, 0.7);
  }
  return s;
}

// Two bright bell notes a fifth apart.
Samples DoorChime() {
  Samples s = Silence(0.6);
  Bell(s, 0.0, 1046.5, 0.3);
  Bell(s, 0.08, 1568.0, 0.25);
  for (size_t i = 0; i < s.size(); ++i) s[i] *= std::exp(-T(i) * 3);
  return s;
}

// A bubbly pop: a quick upward sweep that dies at once.
Samples Pop() {
  Samples s = Silence(0.12);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    phase += 2 * kPi * (350 + 9000 * t) / kRate;
    s[i] = std::sin(phase) * Env(t, 0.002, 30, 0.12);
  }
  return s;
}

// A scrape: grainy band-passed noise, like claws on a wall.
Samples Scrape(uint32_t seed, double hz) {
  Samples s = Silence(0.22);
  Noise noise(seed), grain(seed + 1);
  Svf f;
  double g = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    if (i % 240 == 0) g = 0.4 + 0.6 * std::abs(grain());
    s[i] = f.Band(noise(), hz + 400 * std::sin(2 * kPi * 5 * t), 0.5) * g * Env(t, 0.01, 8, 0.22);
  }
  return s;
}

// A punch: a falling low thump under a short crack.
Samples Punch(uint32_t seed, double hz) {
  Samples s = Silence(0.25);
  Noise noise(seed);
  Svf f;
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = T(i);
    phase += 2 * kPi * (hz * (0.4 + 0.6 * std::exp(-t * 25))) / kRate;
    s[i] = std::sin(phase) * Env(t, 0.001, 14, 0.25) + 0.8 * f.Low(noise(), 3000, 0.7) * Env(t, 0.0005, 60, 0.25);
  }
  return s;
}

// A fall: a whistle dropping in pitch, then a dull thud.
Samples Fall() {
  Samples s = Silence(1.0);
  double phase = 0;
  for (size_t i = 0; i < Frames(0.75); ++i) {
    const double t = T(i);
    phase += 2 * kPi * (1300 * std::pow(0.25, t / 0.75)) / kRate;
    s[i] = 0.5 * std::sin(phase) * std::min(1.0, t / 0.02) * std::min(1.0, (0.75 - t) / 0.03);
  }
  const Samples thud = Punch(41, 90);
  const size_t at = Frames(0.72);
  for (size_t i = 0; i < thud.size() && at + i < s.size(); ++i) s[at + i] += thud[i];
  return s;
}

// --- tonal material: notes and loops ------------------------------------------

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A note added into `s` at `start` seconds. With `wrap`, the buffer is a loop and
// a note ringing past its end carries on from its beginning, so the loop point is
// not heard. kind: 0 pluck (odd harmonics), 1 brass (saw through a soft low-pass),
// 2 pad (slow swell), 3 bell.
void AddNote(Samples& s, double start, double dur, double freq, double gain, int kind, bool wrap) {
  const double release = kind == 2 ? 0.6 : 0.12;
  const size_t n = Frames(dur + release), from = Frames(start);
  double lp = 0;
  for (size_t i = 0; i < n; ++i) {
    size_t at = from + i;
    if (at >= s.size()) {
      if (!wrap) break;
      at %= s.size();
    }
    const double t = T(i);
    const double w = 2 * kPi * freq * t;
    double tone = 0, env = 0;
    const double tail = t < dur ? 1.0 : std::exp(-(t - dur) / release * 5) * std::max(0.0, 1 - (t - dur) / release);
    switch (kind) {
      case 0:
        tone = std::sin(w) + std::sin(3 * w) / 9 + std::sin(5 * w) / 25;
        env = std::min(1.0, t * 250) * std::exp(-t * 3.5);
        break;
      case 1: {
        double saw = 0;
        for (int h = 1; h <= 10; ++h) saw += std::sin(h * w) / h;
        lp += 0.15 * (saw - lp);
        tone = lp;
        env = std::min(1.0, t / 0.03) * (0.75 + 0.25 * std::exp(-t * 6));
        break;
      }
      case 2:
        tone = std::sin(w) + 0.3 * std::sin(2 * w + 0.5 * std::sin(2 * kPi * 0.8 * t)) + 0.15 * std::sin(3 * w);
        env = std::min(1.0, t / 0.35);
        break;
      default:
        tone = std::sin(w) + 0.4 * std::sin(2.76 * w) * std::exp(-t * 4);
        env = std::min(1.0, t * 400) * std::exp(-t * 2.5);
        break;
    }
    s[at] += gain * tone * env * tail;
  }
}

// A soft hi-hat or kick at `start`, wrapping like the notes.
void AddHat(Samples& s, Noise& noise, double start, double gain) {
  const size_t from = Frames(start);
  Svf f;
  for (size_t i = 0; i < Frames(0.05); ++i) {
    const double v = noise();
    s[(from + i) % s.size()] += gain * (v - f.Low(v, 6000, 0.7)) * std::exp(-T(i) * 90);
  }
}
void AddKick(Samples& s, double start, double gain) {
  const size_t from = Frames(start);
  double phase = 0;
  for (size_t i = 0; i < Frames(0.2); ++i) {
    const double t = T(i);
    phase += 2 * kPi * (50 + 90 * std::exp(-t * 30)) / kRate;
    s[(from + i) % s.size()] += gain * std::sin(phase) * std::exp(-t * 14) * std::min(1.0, t / 0.002);
  }
}

// The race loop: sixteen seconds at 120 beats a minute, eight bars of
// C G Am F | C G F G with a bass, an arpeggio, a melody that answers itself in
// the second half, a soft kick and hi-hat. Notes ring across the loop point.
Samples RaceMusic() {
  const double beat = 0.5;
  Samples s = Silence(32 * beat);
  const int chords[8][3] = {{-9, -5, -2}, {-14, -10, -7}, {-12, -9, -5},  {-16, -12, -9},
                            {-9, -5, -2}, {-14, -10, -7}, {-16, -12, -9}, {-14, -10, -7}};
  // Melody in semitones from A4 per half beat; 99 is a rest.
  const int melody[8][8] = {{3, 99, 7, 99, 10, 7, 99, 5},    {2, 99, 5, 99, 10, 99, 5, 2},
                            {0, 99, 3, 7, 99, 3, 0, 99},     {-2, 99, 0, 99, 3, 99, 0, -2},
                            {15, 99, 14, 10, 99, 7, 10, 99}, {14, 99, 10, 99, 7, 99, 5, 99},
                            {8, 99, 7, 3, 99, 0, 3, 99},     {2, 5, 7, 99, 10, 12, 10, 14}};
  Noise noise(11);
  for (int bar = 0; bar < 8; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int b = 0; b < 4; ++b) {
      AddNote(s, t0 + b * beat, beat * 0.8, Note(chords[bar][0] - 12), 0.20, 0, true);
      AddKick(s, t0 + b * beat, b % 2 == 0 ? 0.30 : 0.18);
    }
    for (int e = 0; e < 8; ++e)
      AddNote(s, t0 + e * beat / 2, beat / 2 * 0.8, Note(chords[bar][(e * 2) % 3] + 12), 0.06, 0, true);
    for (int e = 0; e < 8; ++e)
      if (melody[bar][e] != 99) AddNote(s, t0 + e * beat / 2, beat * 0.7, Note(melody[bar][e]), 0.10, 3, true);
    for (int h = 0; h < 8; ++h) AddHat(s, noise, t0 + h * beat / 2 + beat / 4, 0.05);
  }
  return s;
}

// The settlement loop: calmer, 90 beats a minute, four bars of F C Dm Bb under
// a pad and slow bells.
Samples SettleMusic() {
  const double beat = 60.0 / 90.0;
  Samples s = Silence(16 * beat);
  const int chords[4][3] = {{-16, -12, -9}, {-9, -5, -2}, {-19, -14, -11}, {-13, -9, -6}};
  const int bells[4][4] = {{3, 8, 12, 8}, {3, 7, 10, 7}, {5, 8, 12, 8}, {1, 5, 8, 10}};
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int v = 0; v < 3; ++v) AddNote(s, t0, 4 * beat - 0.2, Note(chords[bar][v]), 0.07, 2, true);
    AddNote(s, t0, 2 * beat, Note(chords[bar][0] - 12), 0.14, 0, true);
    AddNote(s, t0 + 2 * beat, 2 * beat, Note(chords[bar][0] - 12), 0.10, 0, true);
    for (int b = 0; b < 4; ++b) AddNote(s, t0 + b * beat, beat, Note(bells[bar][b]), 0.07, 3, true);
  }
  return s;
}

// First place: a short brass fanfare, da-da-da daaa, and a held major chord.
Samples FanfareFirst() {
  Samples s = Silence(2.0);
  const double n = 0.11;
  AddNote(s, 0.00, n * 0.8, Note(-9), 0.3, 1, false);
  AddNote(s, n, n * 0.8, Note(-9), 0.3, 1, false);
  AddNote(s, 2 * n, n * 0.8, Note(-9), 0.3, 1, false);
  AddNote(s, 3 * n, 0.35, Note(-2), 0.35, 1, false);
  AddNote(s, 3 * n + 0.38, n * 0.8, Note(-5), 0.3, 1, false);
  AddNote(s, 4 * n + 0.38, 1.0, Note(3), 0.32, 1, false);
  for (int v : {-9, -5, -2}) AddNote(s, 4 * n + 0.38, 1.0, Note(v), 0.16, 1, false);
  AddNote(s, 4 * n + 0.38, 1.0, Note(15), 0.12, 3, false);
  for (size_t i = s.size() - Frames(0.1); i < s.size(); ++i) s[i] *= static_cast<double>(s.size() - i) / Frames(0.1);
  return s;
}

// Second and third place: a bright arpeggio going up.
Samples FinishGood() {
  Samples s = Silence(1.1);
  const int notes[4] = {-9, -5, -2, 3};
  for (int i = 0; i < 4; ++i) AddNote(s, i * 0.1, 0.5, Note(notes[i]), 0.25, 3, false);
  AddNote(s, 0.4, 0.5, Note(-21), 0.2, 0, false);
  return s;
}

// Fourth place and later: a gentle two notes down, no sadder than a shrug.
Samples FinishLate() {
  Samples s = Silence(0.9);
  AddNote(s, 0.0, 0.25, Note(-2), 0.25, 0, false);
  AddNote(s, 0.28, 0.45, Note(-7), 0.25, 0, false);
  return s;
}

// Window sounds: a soft airy swoosh, up when a window opens, down when it closes.
Samples Swoosh(uint32_t seed, bool up) {
  Samples s = Silence(0.2);
  Noise noise(seed);
  Svf f;
  for (size_t i = 0; i < s.size(); ++i) {
    const double x = T(i) / 0.2;
    const double hz = up ? 500 + 2500 * x : 3000 - 2500 * x;
    s[i] = f.Band(noise(), hz, 0.5) * std::sin(kPi * x);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder, e.g. assets/Resources/Sound>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  struct Sound {
    std::string name;
    Samples samples;
    double peak;
  };
  const std::vector<Sound> sounds = {
      {"button_click", Click(), 0.6},
      {"one_min_passed", Chime(), 0.7},
      {"windflower", Wind(1, 1.2, 300, 900), 0.45},
      {"windflower01", Wind(2, 1.0, 500, 1400), 0.45},
      {"windflower02", Wind(3, 1.5, 900, 400), 0.45},
      {"windflower03", Wind(4, 0.8, 700, 1800), 0.45},
      {"bgm", RaceMusic(), 0.7},
      {"bgm_settle", SettleMusic(), 0.5},
      {"tap_start", TapStart(), 0.55},
      {"door_roar", Roar(), 0.6},
      {"door_splash", Splash(51, 0.55, 4), 0.6},
      {"door_flap", Flap(), 0.6},
      {"door_boing", Boing(), 0.5},
      {"door_trumpet", Trumpet(), 0.55},
      {"door_chime", DoorChime(), 0.5},
      {"part_pop", Pop(), 0.5},
      {"swim_splash0", Splash(61, 0.28, 1), 0.4},
      {"swim_splash1", Splash(62, 0.24, 2), 0.4},
      {"swim_splash2", Splash(63, 0.30, 1), 0.4},
      {"climb_scrape0", Scrape(71, 1800), 0.35},
      {"climb_scrape1", Scrape(72, 2300), 0.35},
      {"punch0", Punch(81, 130), 0.65},
      {"punch1", Punch(82, 110), 0.65},
      {"fall", Fall(), 0.6},
      {"finish_first", FanfareFirst(), 0.7},
      {"finish_good", FinishGood(), 0.6},
      {"finish_late", FinishLate(), 0.5},
      {"window_open", Swoosh(91, true), 0.3},
      {"window_close", Swoosh(92, false), 0.3},
  };
  for (const auto& sound : sounds) {
    const std::string path = dir + "/" + sound.name + ".wav";
    if (!WriteWav(path, Normalised(sound.samples, sound.peak))) {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s (%.2f s)\n", path.c_str(), static_cast<double>(sound.samples.size()) / kRate);
  }
  return 0;
}
