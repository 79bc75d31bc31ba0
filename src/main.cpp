// The executable: reads the options, starts the engine on a backend and boots
// the start-up scene.

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "game/app/GameTypes.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// No window: events never arrive and nothing is drawn; everything else runs.
class HeadlessPlatform final : public engine::Platform {
public:
  bool PollEvents() override { return true; }
  const char* Name() const override { return "headless"; }
};

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Vavuvirarudo Run: race down the track and mix animal parts onto your runner."};
  bool headless = false;
  int frames = 0;
  std::string dataDir;
  uint32_t seed = 0;
  cli.add_flag("--headless", headless, "Run without a window or drawing");
  cli.add_option("--frames", frames, "Run this many frames, then exit (0 = until closed)")->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", dataDir, "Folder for saved data (default: $XDG_DATA_HOME/vavuvirarudo)");
  cli.add_option("--seed", seed, "Seed of the random source (0 = from the clock)");
  CLI11_PARSE(cli, argc, argv);

  if (!headless && !HasDisplay()) {
    std::fprintf(stderr, "No display found: running headless%s.\n", frames == 0 ? " for 600 frames" : "");
    headless = true;
    if (frames == 0) frames = 600;
  }
  if (!headless) {
    // The window backend arrives with the drawing layer; until then every run is headless.
    std::fprintf(stderr, "No window backend in this build: running headless%s.\n", frames == 0 ? " for 600 frames" : "");
    headless = true;
    if (frames == 0) frames = 600;
  }

  engine::EngineOptions options;
  options.dataDir = dataDir;
  options.seed = seed;
  engine::Engine engine(options);
  app::RegisterGameTypes();
  HeadlessPlatform platform;
  engine.SetPlatform(&platform);

  if (!engine.LoadSceneNow("Preload")) {
    engine::Log::Error("The start-up scene \"Preload\" could not be loaded");
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  if (headless && frames > 0) {
    // Headless runs go as fast as the machine allows, on the game's frame step.
    engine::Application::SetTargetFrameRate(0);
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) engine.Step(1.0f / 60.0f);
  } else {
    engine.Run(frames);
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const int ran = engine::Time::frameCount();
  std::printf("level=%d frames=%d frame_ms=%.3f\n", engine::Prefs::GetInt("LV", 1), ran, ran > 0 ? ms / ran : 0.0);
  return 0;
}
