// The browser build's entry point. The page turns its address's parameters
// into these options (see site/index.html):
//   --autoplay, --bot <strategy>, --seed <n>, --frames <n>, --race-log,
//   --fast, --hold <frame>, --draw-every <n>, --log-level <level>
// The game then runs one frame per call from the browser: on the page's
// animation frames at real time, or with --fast as fast as the browser allows
// on the game's fixed frame step, several frames to a turn of the browser's
// loop (as the desktop's runs without a window, so a seeded run gives the
// same races). A run with --frames ends with the same
// line on the console as the desktop's:
//   level=<stored "LV"> frames=<frames run> frame_ms=<mean time per frame>
// --race-log writes each finished or failed race as "race-log <JSON line>";
// --hold stops at that frame with it drawn (for screenshots). --draw-every
// draws one frame in n (the browser's software rasteriser takes far longer
// than a frame's game step; what is drawn never changes the game).

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/platform/Backend.h"
#include "engine/platform/web/WebBackend.h"
#include "game/boot/GameTypes.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/VavuvirarudoManager.h"

// The web backend's flush of the store to IndexedDB.
extern "C" void vavu_web_flush_store_again();

namespace {

struct WebRun {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::Backend> platform;
  engine::WebBackend* web = nullptr;  // the platform, when it is the page's canvas
  int frames = 0;                     // 0: no end
  int hold = 0;                       // 0: no holding
  int drawEvery = 1;
  bool fast = false;
  bool ended = false;
  double last = 0;     // the last frame's start (ms), real-time runs
  double spentMs = 0;  // in frames, for the summary
};

constexpr double kFastTurnMs = 8;

WebRun& Run() {
  static WebRun run;
  return run;
}

// clang-format off
EM_JS(void, vavu_web_note_state, (const char* state, int frame), {
  Module.vavuState = UTF8ToString(state);
  Module.vavuFrame = frame;
  if (Module.onVavuState) Module.onVavuState(Module.vavuState, frame);
});
// clang-format on

void End(WebRun& r, const char* state) {
  r.ended = true;
  emscripten_cancel_main_loop();
  const int ran = engine::Time::frameCount();
  std::printf("level=%d frames=%d frame_ms=%.3f\n", engine::Prefs::GetInt("LV", 1), ran,
              ran > 0 ? r.spentMs / ran : 0.0);
  std::fflush(stdout);
  engine::Prefs::Flush();
  vavu_web_flush_store_again();
  vavu_web_note_state(state, ran);
}

// One frame; false when the run stops after it (held or ended).
bool Step(WebRun& r) {
  const double start = emscripten_get_now();
  if (!r.platform->PollEvents() || r.engine->quitRequested()) {
    End(r, "quit");
    return false;
  }
  float dt = 1.0f / 60.0f;
  if (!r.fast && r.last > 0) dt = static_cast<float>(std::clamp((start - r.last) / 1000.0, 0.0, 0.1));
  r.last = start;
  const int frame = engine::Time::frameCount() + 1;  // the one this step makes
  const bool draw = frame % r.drawEvery == 0 || frame == r.hold || frame == r.frames;
  if (r.web) r.web->SetDrawing(draw);
  r.engine->Step(dt);
  if (draw) r.platform->Present();
  r.spentMs += emscripten_get_now() - start;
  if (r.hold > 0 && frame == r.hold) {
    emscripten_pause_main_loop();
    vavu_web_note_state("held", frame);
    return false;
  }
  if (r.frames > 0 && frame >= r.frames) {
    End(r, "done");
    return false;
  }
  return true;
}

void Frame(void*) {
  WebRun& r = Run();
  if (r.ended) return;
  if (!r.fast) {
    Step(r);
    return;
  }
  // A fast run steps as many frames as fit in a few milliseconds before it
  // gives the browser its turn (its events, the sound), as a turn of the
  // browser's loop costs far more than a frame. Only the last frame drawn
  // in a turn reaches the screen, and a held frame ends the turn.
  const double until = emscripten_get_now() + kFastTurnMs;
  while (Step(r) && emscripten_get_now() < until) {
  }
}

int IntAfter(int argc, char** argv, int& i) { return i + 1 < argc ? std::atoi(argv[++i]) : 0; }

}  // namespace

extern "C" {
// Lets a held run go on (the test's screenshot is taken meanwhile), to be
// held again at frame `nextHold` (0: not again).
EMSCRIPTEN_KEEPALIVE void vavu_web_resume(int nextHold) {
  WebRun& r = Run();
  if (r.ended) return;
  r.hold = std::max(0, nextHold);
  vavu_web_note_state("running", engine::Time::frameCount());
  emscripten_resume_main_loop();
}
// The game's clock (scaled seconds: it stands while the game is paused).
EMSCRIPTEN_KEEPALIVE double vavu_web_game_time() { return engine::Time::time(); }
}

int main(int argc, char** argv) {
  WebRun& r = Run();
  bool autoplay = false, raceLog = false;
  std::string botName;
  uint32_t seed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--autoplay")
      autoplay = true;
    else if (a == "--bot" && i + 1 < argc)
      botName = argv[++i];
    else if (a == "--seed")
      seed = static_cast<uint32_t>(std::strtoul(i + 1 < argc ? argv[++i] : "0", nullptr, 10));
    else if (a == "--frames")
      r.frames = std::max(0, IntAfter(argc, argv, i));
    else if (a == "--hold")
      r.hold = std::max(0, IntAfter(argc, argv, i));
    else if (a == "--draw-every")
      r.drawEvery = std::max(1, IntAfter(argc, argv, i));
    else if (a == "--fast")
      r.fast = true;
    else if (a == "--race-log")
      raceLog = true;
    else if (engine::LogLevel least; a == "--log-level" && i + 1 < argc && engine::ParseLogLevel(argv[i + 1], least)) {
      engine::Log::SetStderrLevel(least);
      ++i;
    } else
      std::fprintf(stderr, "Unknown option \"%s\" left alone\n", a.c_str());
  }

  engine::EngineOptions options;
  options.assetsDir = "/assets";
  options.dataDir = "/data";
  options.seed = seed;
  r.engine = std::make_unique<engine::Engine>(options);
  boot::RegisterGameTypes();
  engine::BackendOptions backend;
  backend.kind = engine::BackendKind::Window;
  backend.samples = 0;
  r.platform = engine::CreateBackend(backend);
  r.web = dynamic_cast<engine::WebBackend*>(r.platform.get());
  r.engine->SetPlatform(r.platform.get());
  if (!r.engine->LoadSceneNow("Preload")) {
    engine::Log::Error("The start-up scene \"Preload\" could not be loaded");
    vavu_web_note_state("failed", 0);
    return 1;
  }
  if (raceLog) {
    runner::VavuvirarudoManager::calleeRaceEnded() = [seed](const runner::RaceRecord& rec) {
      std::printf("race-log %s\n", rec.ToJsonLine(seed).c_str());
      std::fflush(stdout);
    };
  }
  if (autoplay || !botName.empty()) {
    engine::SceneObject* bot = engine::SceneObject::Create("AutoPilot");
    auto* pilot = bot->AddComponent<runner::AutoPilot>();
    if (!botName.empty()) runner::BotStrategyFromText(botName, pilot->strategy);
    engine::Scenes::KeepAlive(*bot);
  }
  if (r.fast) engine::Application::SetTargetFrameRate(0);
  vavu_web_note_state("running", 0);
  // The browser calls each frame; main returns and the page lives on.
  emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
  if (r.fast) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 1);
  return 0;
}
