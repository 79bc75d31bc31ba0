// Writes the game's sounds as 16-bit mono WAV files: the button click, the
// clock's chime, four wind gusts for flying and a looping music track. Every
// sound is synthesised from a fixed seed, so runs of the tool give the same files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

// Scales a sound so its loudest sample sits at `peak`, leaving headroom so
// resampling in the mixer never clips.
Samples Normalised(Samples s, double peak = 0.85) {
  double m = 0;
  for (double v : s) m = std::max(m, std::abs(v));
  if (m > 0)
    for (double& v : s) v *= peak / m;
  return s;
}

bool WriteWav(const std::string& path, const Samples& s) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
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

Samples Silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0); }

// A short, bright tick: a decaying tone with a noisy edge.
Samples Click() {
  Samples s = Silence(0.07);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> noise(-1, 1);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = 0.6 * std::sin(2 * kPi * 1750 * t) * std::exp(-t * 90) + 0.25 * noise(rng) * std::exp(-t * 400);
  }
  return s;
}

// A bell strike: a few inharmonic partials with their own decays.
void Bell(Samples& s, double start, double freq, double gain) {
  const double partials[4][3] = {{1.0, 1.0, 3.0}, {2.76, 0.5, 5.0}, {5.4, 0.25, 8.0}, {0.5, 0.3, 2.0}};
  const size_t from = static_cast<size_t>(start * kRate);
  for (size_t i = from; i < s.size(); ++i) {
    const double t = static_cast<double>(i - from) / kRate;
    double v = 0;
    for (auto& p : partials) v += p[1] * std::sin(2 * kPi * freq * p[0] * t) * std::exp(-t * p[2]);
    s[i] += gain * v * std::min(1.0, t * 400);
  }
}

Samples Chime() {
  Samples s = Silence(1.6);
  Bell(s, 0.0, 880, 0.3);
  Bell(s, 0.35, 660, 0.3);
  return s;
}

// A gust of wind: noise through a resonant band-pass whose centre sweeps, under a swell.
Samples Wind(unsigned seed, double seconds, double fromHz, double toHz) {
  Samples s = Silence(seconds);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> noise(-1, 1);
  double low = 0, band = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double x = static_cast<double>(i) / s.size();
    const double f = fromHz + (toHz - fromHz) * x;
    const double k = 2 * std::sin(kPi * f / kRate);
    const double in = noise(rng);
    // State-variable filter, resonance 0.35.
    low += k * band;
    const double high = in - low - 0.35 * band;
    band += k * high;
    const double env = std::pow(std::sin(kPi * x), 1.6);
    s[i] = 0.5 * band * env;
  }
  return s;
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A soft instrument: a triangle-ish tone (odd harmonics) with a plucked envelope.
void Pluck(Samples& s, double start, double dur, double freq, double gain) {
  const size_t from = static_cast<size_t>(start * kRate), n = static_cast<size_t>(dur * kRate);
  for (size_t i = 0; i < n && from + i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double tone =
        std::sin(2 * kPi * freq * t) + std::sin(2 * kPi * 3 * freq * t) / 9 + std::sin(2 * kPi * 5 * freq * t) / 25;
    const double env = std::min(1.0, t * 200) * std::exp(-t * 4.0) * std::min(1.0, (dur - t) * 60);
    s[from + i] += gain * tone * env;
  }
}

// Eight seconds at 120 beats a minute: four bars of C, G, Am, F with a bass, an
// arpeggio and a light hi-hat. Every note ends inside the loop, so it repeats seamlessly.
Samples Music() {
  const double beat = 0.5;
  Samples s = Silence(16 * beat);
  const int chords[4][3] = {{-9, -5, -2}, {-14, -10, -7}, {-12, -9, -5}, {-16, -12, -9}};  // C, G, Am, F
  const int melody[16] = {3, 7, 10, 7, 2, 5, 10, 5, 0, 3, 7, 3, -2, 3, 0, -2};
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> noise(-1, 1);
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int b = 0; b < 4; ++b) Pluck(s, t0 + b * beat, beat * 0.95, Note(chords[bar][0] - 12), 0.22);
    for (int e = 0; e < 8; ++e) Pluck(s, t0 + e * beat / 2, beat / 2 * 0.9, Note(chords[bar][e % 3] + 12), 0.08);
    for (int q = 0; q < 4; ++q) Pluck(s, t0 + q * beat, beat * 0.9, Note(melody[bar * 4 + q]), 0.12);
    for (int h = 0; h < 8; ++h) {
      const size_t from = static_cast<size_t>((t0 + h * beat / 2 + beat / 4) * kRate);
      for (size_t i = 0; i < 900 && from + i < s.size(); ++i)
        s[from + i] += 0.05 * noise(rng) * std::exp(-static_cast<double>(i) / 150.0);
    }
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
  const std::vector<std::pair<std::string, Samples>> sounds = {
      {"button_click", Click()},
      {"one_min_passed", Chime()},
      {"windflower", Wind(1, 1.2, 300, 900)},
      {"windflower01", Wind(2, 1.0, 500, 1400)},
      {"windflower02", Wind(3, 1.5, 900, 400)},
      {"windflower03", Wind(4, 0.8, 700, 1800)},
      {"bgm", Music()},
  };
  for (auto& [name, samples] : sounds) {
    const std::string path = dir + "/" + name + ".wav";
    if (!WriteWav(path, Normalised(samples, name == "button_click" ? 0.7 : 0.85))) {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s (%.2f s)\n", path.c_str(), static_cast<double>(samples.size()) / kRate);
  }
  return 0;
}
