// The executable: reads the options, starts the engine on a backend (window,
// offscreen or headless) and boots the start-up scene. A run with --frames
// ends with one line on standard output that scripts read:
//   level=<stored "LV"> frames=<frames run> frame_ms=<mean wall time per frame>
// SIGINT and SIGTERM end the run the same way as its last frame or closing
// the window: the store is written, the line is printed, and the exit status
// is then 128 + the signal's number.

#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/platform/Backend.h"
#include "game/boot/AdBootstrap.h"
#include "game/boot/GameTypes.h"
#include "game/debug/Debugger.h"
#include "game/persistence/PrefsManager.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/VavuvirarudoManager.h"

namespace {

// The signal that asked the run to end, 0 while none has. The process's own:
// a signal handler may only set a flag of this type.
volatile std::sig_atomic_t pendingStopSignal = 0;

extern "C" void OnStopSignal(int signal) { pendingStopSignal = signal; }

// SIGINT and SIGTERM only ask for the end; the frame under way finishes and
// the run ends as after its last frame. The handlers go back to the default
// once used, so a second signal ends a run that does not stop at once.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// True when a file can be written at `path`: it is not a folder or a special
// file, and its folder takes new files.
bool CanWriteFileAt(const std::string& path, std::string* why) {
  const engine::FileKind kind = engine::KindOfFile(path);
  if (kind != engine::FileKind::Missing && kind != engine::FileKind::Regular &&
      kind != engine::FileKind::LinkToRegular) {
    if (why) *why = "it is " + engine::DescribeFileKind(path);
    return false;
  }
  const std::string folder = std::filesystem::path(path).parent_path().string();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    if (why) *why = "the folder \"" + folder + "\" does not exist";
    return false;
  }
  return engine::CanCreateFilesIn(folder.empty() ? "." : folder, why);
}

}  // namespace

int main(int argc, char** argv) {
  // First, so that no later library installs handlers of its own for these.
  CatchStopSignals();
  CLI::App cli{"Vavuvirarudo Run: race down the track and mix animal parts onto your runner."};
  bool headless = false, offscreen = false, autoplay = false, debugConsole = false, consoleOpen = false;
  int frames = 0;
  int width = 720, height = 1280;
  std::string dataDir, screenshot, recordAudio;
  uint32_t seed = 0;
  bool simAds = false;
  std::string botName, raceLog;
  int pressPauseAt = -1;
  cli.add_flag("--headless", headless, "Run without a window or drawing");
  auto* offscreenOpt = cli.add_flag("--offscreen", offscreen, "Draw without a window (software GL is fine)");
  offscreenOpt->excludes(cli.get_option("--headless"));
  // Read wide so a huge count is told the range too, not a conversion failure.
  std::int64_t framesAsked = 0;
  constexpr std::int64_t kMaxFrames = 10'000'000;  // about 46 hours at 60 frames a second
  auto* framesOpt =
      cli.add_option("--frames", framesAsked, "Run this many frames, then exit (0 = until closed; at most 10000000)")
          ->check(CLI::Range(std::int64_t{0}, kMaxFrames));
  cli.add_option("--screenshot", screenshot, "Write the last frame as a PNG file (needs --frames)")->needs(framesOpt);
  cli.add_option("--width", width, "Surface width in pixels")->check(CLI::Range(64, 8192));
  cli.add_option("--height", height, "Surface height in pixels")->check(CLI::Range(64, 8192));
  cli.add_option("--record-audio", recordAudio, "Record the mix of the run to a WAV file (48 kHz, 16-bit stereo)");
  cli.add_flag("--autoplay", autoplay, "Let the player bot play race after race (it picks the suited doors)");
  cli.add_option("--bot", botName, "Let the player bot play with a strategy: best, still (never steers), worst, random")
      ->check(CLI::IsMember({"best", "still", "worst", "random"}));
  cli.add_option("--race-log", raceLog, "Append one JSON line per finished or failed race to this file");
  cli.add_option("--press-pause-at", pressPauseAt,
                 "Press the pause key at this frame of a run without a window (to look at the pause panel)")
      ->check(CLI::NonNegativeNumber);
  int msaa = 0;
  cli.add_option("--msaa", msaa, "Samples per pixel (1 = off; 0 = 4 on graphics hardware, off on software GL)")
      ->check(CLI::Range(0, 16));
  cli.add_flag("--debug", debugConsole, "Show the debug console (backquote opens it; always on in debug builds)");
  cli.add_flag("--console", consoleOpen, "Start with the debug console open (implies --debug)");
  cli.add_option("--data-dir", dataDir, "Folder for saved data (default: $XDG_DATA_HOME/vavuvirarudo)");
  cli.add_option("--seed", seed, "Seed of the random source (0 = from the clock)");
  cli.add_flag("--sim-ads", simAds, "Simulated ads (no network): a banner strip and interstitial cards between levels");
  std::string logLevel;
  bool quiet = false;
  auto* logLevelOpt = cli.add_option("--log-level", logLevel,
                                     "Least level of the lines written to standard error: error, warning, info or "
                                     "debug (default: warning in release builds, info in debug builds)")
                          ->check(CLI::IsMember({"error", "warning", "info", "debug"}, CLI::ignore_case));
  cli.add_flag("--quiet", quiet, "Write only errors to standard error (the same as --log-level error)")
      ->excludes(logLevelOpt);
  cli.set_version_flag("--version", std::string("vavuvirarudo ") + engine::Application::version());
  cli.footer(
      "Controls:\n"
      "  Steer            drag the mouse (or a finger); Left/Right arrows or A/D; a game controller's\n"
      "                   left stick or d-pad\n"
      "  Tap              click; Space or Enter; controller A (starts the race, next level, closes an ad)\n"
      "  Back             Escape; controller B\n"
      "  Pause            P; controller Start (the window losing its focus pauses too)\n"
      "  Full screen      F11 or Alt+Enter (the window keeps its place and size between runs)\n"
      "  Debug console    backquote (with --debug)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version print and succeed; every misuse exits 2, as tools do.
    const int rc = cli.exit(e);
    return rc == 0 ? 0 : 2;
  }
  frames = static_cast<int>(framesAsked);
  if (engine::LogLevel least; quiet || engine::ParseLogLevel(logLevel, least))
    engine::Log::SetStderrLevel(quiet ? engine::LogLevel::Error : least);
  if (cli.count("--screenshot") > 0 && screenshot.empty()) {
    std::fprintf(stderr, "--screenshot: the file name is empty\n");
    return 2;
  }
  // What would only fail at the end of a run (losing its progress or its
  // picture) is refused before it starts.
  if (!screenshot.empty()) {
    std::string why;
    if (!CanWriteFileAt(screenshot, &why)) {
      std::fprintf(stderr, "Cannot write the screenshot \"%s\": %s\n", screenshot.c_str(), why.c_str());
      return 1;
    }
  }

  engine::BackendOptions backend;
  backend.width = width;
  backend.height = height;
  // A size asked for wins over the one the window was left at.
  backend.sizeGiven = cli.count("--width") > 0 || cli.count("--height") > 0;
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
    if (!quiet)
      std::fprintf(stderr, "No display found: drawing offscreen for %d frames; the last frame goes to %s\n", frames,
                   screenshot.c_str());
  }

  engine::EngineOptions options;
  options.dataDir = dataDir;
  options.seed = seed;
  engine::Engine engine(options);
  if (std::string why; !engine::CanCreateFilesIn(engine::Application::persistentDataPath(), &why)) {
    std::fprintf(stderr, "Cannot keep saved data in \"%s\": %s\n", engine::Application::persistentDataPath().c_str(),
                 why.c_str());
    return 1;
  }
  boot::RegisterGameTypes();
  if (debugConsole || consoleOpen) debug::Debugger::processAllowsDebugging() = true;
  debug::Debugger::openAtStart() = consoleOpen;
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
  if (!recordAudio.empty()) {
    std::string why;
    if (!engine::AudioRecorder::Start(recordAudio, &why)) {
      engine::Log::Error(fmt::format("Cannot record the sound to \"{}\": {}", recordAudio, why));
      return 1;
    }
  }

  if (!engine.LoadSceneNow("Preload")) {
    engine::Log::Error("The start-up scene \"Preload\" could not be loaded");
    return 1;
  }
  if (!raceLog.empty()) {
    auto log = std::make_shared<std::ofstream>(raceLog, std::ios::app);
    if (!*log) {
      engine::Log::Error(fmt::format("The race log \"{}\" cannot be opened", raceLog));
      return 1;
    }
    runner::VavuvirarudoManager::calleeRaceEnded() = [log, seed](const runner::RaceRecord& r) {
      *log << r.ToJsonLine(seed) << '\n';
      log->flush();
    };
  }
  if (autoplay || !botName.empty()) {
    // The bot plays through injected input only and lives across scene loads,
    // so it carries on race after race.
    engine::SceneObject* bot = engine::SceneObject::Create("AutoPilot");
    auto* pilot = bot->AddComponent<runner::AutoPilot>();
    if (!botName.empty()) runner::BotStrategyFromText(botName, pilot->strategy);
    engine::Scenes::KeepAlive(*bot);
  }
  engine.AddPhaseCallback(engine::FramePhase::FrameStart, [&engine] {
    if (pendingStopSignal != 0) engine.Quit();
  });
  const auto start = std::chrono::steady_clock::now();
  if (platform->kind() != engine::BackendKind::Window) {
    // Runs without a window go as fast as the machine allows, on the game's frame step,
    // so screenshots and measurements are the same from run to run.
    engine::Application::SetTargetFrameRate(0);
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
      if (!platform->PollEvents()) break;
      if (pressPauseAt >= 0 && (i == pressPauseAt || i == pressPauseAt + 1))
        engine::Input::PushKey(engine::KeyCode::P, i == pressPauseAt);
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
  bool recordFailed = false;
  if (!recordAudio.empty()) {
    const double seconds = static_cast<double>(engine::AudioRecorder::framesWritten()) / engine::AudioClip::kSampleRate;
    recordFailed = !engine::AudioRecorder::Stop();
    if (recordFailed)
      engine::Log::Error(fmt::format("The sound recording \"{}\" could not be written", recordAudio));
    else
      engine::Log::Info(fmt::format("Recorded {:.2f} s of sound to \"{}\"", seconds, recordAudio));
  }
  if (noDisplay && !shotFailed && !quiet) std::fprintf(stderr, "The last frame is in %s\n", screenshot.c_str());
  // The run's progress is on disk before it is reported.
  engine::Prefs::Save();
  engine::Prefs::Flush();
  const bool prefsFailed = engine::Prefs::lastSaveFailed();
  if (prefsFailed)
    engine::Log::Error(fmt::format("The progress of this run could not be saved in \"{}\"", engine::Prefs::filePath()));
  using persistence::PrefsManager;
  const bool saveFileFailed = PrefsManager::Exists() && PrefsManager::inst().lastSaveFailed();
  if (saveFileFailed)
    engine::Log::Error(
        fmt::format("The values of this run could not be saved in \"{}\"", PrefsManager::inst().GetSaveFilePath()));
  const bool saveFailed = prefsFailed || saveFileFailed;
  const int stopSignal = pendingStopSignal;
  if (stopSignal != 0) engine::Log::Info(fmt::format("The run was ended by {}", strsignal(stopSignal)));
  std::printf("level=%d frames=%d frame_ms=%.3f\n", engine::Prefs::GetInt("LV", 1), ran, ran > 0 ? ms / ran : 0.0);
  std::fflush(stdout);
  engine.SetPlatform(nullptr);
  if (shotFailed || recordFailed || saveFailed) return 1;
  return stopSignal != 0 ? 128 + stopSignal : 0;
}
