// The executable: reads the options, starts the engine on a backend (window,
// offscreen or headless) and boots the start-up scene. A run with --frames
// ends with one line on standard output that scripts read:
//   level=<stored "LV"> frames=<frames run> frame_ms=<mean wall time per frame>

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/platform/Backend.h"
#include "game/boot/AdBootstrap.h"
#include "game/boot/GameTypes.h"
#include "game/debug/Debugger.h"
#include "game/runner/AutoPilot.h"

int main(int argc, char** argv) {
  CLI::App cli{"Vavuvirarudo Run: race down the track and mix animal parts onto your runner."};
  bool headless = false, offscreen = false, autoplay = false, debugConsole = false, consoleOpen = false;
  int frames = 0;
  int width = 720, height = 1280;
  std::string dataDir, screenshot;
  uint32_t seed = 0;
  bool simAds = false;
  cli.add_flag("--headless", headless, "Run without a window or drawing");
  auto* offscreenOpt = cli.add_flag("--offscreen", offscreen, "Draw without a window (software GL is fine)");
  offscreenOpt->excludes(cli.get_option("--headless"));
  auto* framesOpt = cli.add_option("--frames", frames, "Run this many frames, then exit (0 = until closed)")
                        ->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", screenshot, "Write the last frame as a PNG file (needs --frames)")->needs(framesOpt);
  cli.add_option("--width", width, "Surface width in pixels")->check(CLI::Range(64, 8192));
  cli.add_option("--height", height, "Surface height in pixels")->check(CLI::Range(64, 8192));
  int msaa = 0;
  cli.add_option("--msaa", msaa, "Samples per pixel (1 = off; 0 = 4 on graphics hardware, off on software GL)")
      ->check(CLI::Range(0, 16));
  cli.add_flag("--autoplay", autoplay, "Let the player bot play race after race");
  cli.add_flag("--debug", debugConsole, "Show the debug console (backquote opens it; always on in debug builds)");
  cli.add_flag("--console", consoleOpen, "Start with the debug console open (implies --debug)");
  cli.add_option("--data-dir", dataDir, "Folder for saved data (default: $XDG_DATA_HOME/vavuvirarudo)");
  cli.add_option("--seed", seed, "Seed of the random source (0 = from the clock)");
  cli.add_flag("--sim-ads", simAds, "Simulated ads (no network): a banner strip and interstitial cards between levels");
  CLI11_PARSE(cli, argc, argv);

  engine::BackendOptions backend;
  backend.width = width;
  backend.height = height;
  backend.samples = msaa;
  backend.kind = headless    ? engine::BackendKind::Headless
                 : offscreen ? engine::BackendKind::Offscreen
                             : engine::BackendKind::Window;
  bool noDisplay = false;
  if (backend.kind == engine::BackendKind::Window && !engine::HasDisplay()) {
    noDisplay = true;
    backend.kind = engine::BackendKind::Offscreen;
  }
  // Nobody can close a run without a window, so it needs an end.
  if (backend.kind != engine::BackendKind::Window && frames == 0) frames = 600;
  if (noDisplay) {
    // Whoever started a window without a screen still gets to see the game: the last frame as a picture.
    if (screenshot.empty())
      screenshot = (std::filesystem::temp_directory_path() / "vavuvirarudo-last-frame.png").string();
    std::fprintf(stderr, "No display found: drawing offscreen for %d frames; the last frame goes to %s\n", frames,
                 screenshot.c_str());
  }

  engine::EngineOptions options;
  options.dataDir = dataDir;
  options.seed = seed;
  engine::Engine engine(options);
  boot::RegisterGameTypes();
  if (debugConsole || consoleOpen) debug::Debugger::processAllowsDebugging = true;
  debug::Debugger::openAtStart = consoleOpen;
  std::unique_ptr<engine::Backend> platform = engine::CreateBackend(backend);
  engine.SetPlatform(platform.get());
  if (simAds) {
    Ad::SimAdSettings sim;
    sim.seed = seed != 0 ? seed : 1;
    if (platform->kind() != engine::BackendKind::Window) {
      // Runs without a window step faster than real time: the ad clock follows
      // the frame step instead, and every frame sees the reports due by then.
      engine::Time::SetRealtimeSource([] { return engine::Time::unscaledTime(); });
      sim.waitEachTick = true;
    }
    boot::AdBootstrap::EnableSimAds(sim);
  }
  if (!screenshot.empty()) platform->RequestScreenshot(screenshot, frames);

  if (!engine.LoadSceneNow("Preload")) {
    engine::Log::Error("The start-up scene \"Preload\" could not be loaded");
    return 1;
  }
  if (autoplay) {
    // The bot plays through injected input only and lives across scene loads,
    // so it carries on race after race.
    engine::SceneObject* bot = engine::SceneObject::Create("AutoPilot");
    bot->AddComponent<runner::AutoPilot>();
    engine::Scenes::KeepAlive(*bot);
  }
  const auto start = std::chrono::steady_clock::now();
  if (platform->kind() != engine::BackendKind::Window) {
    // Runs without a window go as fast as the machine allows, on the game's frame step,
    // so screenshots and measurements are the same from run to run.
    engine::Application::SetTargetFrameRate(0);
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
      if (!platform->PollEvents()) break;
      engine.Step(1.0f / 60.0f);
      platform->Present();
    }
  } else {
    engine.Run(frames);
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const int ran = engine::Time::frameCount();
  const bool shotFailed = !screenshot.empty() && platform->screenshotState() != engine::Backend::ShotState::Written;
  if (shotFailed && platform->screenshotState() == engine::Backend::ShotState::Pending)
    engine::Log::Error(fmt::format("No screenshot \"{}\": the run ended before frame {}", screenshot, frames));
  if (noDisplay && !shotFailed) std::fprintf(stderr, "The last frame is in %s\n", screenshot.c_str());
  std::printf("level=%d frames=%d frame_ms=%.3f\n", engine::Prefs::GetInt("LV", 1), ran, ran > 0 ? ms / ran : 0.0);
  std::fflush(stdout);
  engine.SetPlatform(nullptr);
  return shotFailed ? 1 : 0;
}
