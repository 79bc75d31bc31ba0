/*
 * Carries the game from engine start to its first window. PreloadInit::OnCreate sets up loaders,
 * windows and the text parser, then hands LoadUIPack to CodePipeline; its OnUpdate pumps that
 * pipeline, the package load calls back OnUIPreladComplete, and that opens the PRELOAD window.
 * GameInit adds engine settings, window hooks and sound in OnStart, passing on the mixers that
 * ReadSettings stored. GameInit and Core each hold one instance in a static reference, which their
 * later callbacks compare with themselves before doing anything.
 */
#include "game/app/GameInit.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerGroup.h"
#include "game/app/CodePipeline.h"
#include "game/app/GlobalDef.h"
#include "game/app/TimeManager.h"
#include "game/sound/SoundCache.h"
#include "game/sound/SoundTool.h"
#include "game/ui/AssetManager.h"
#include "game/ui/MyUBBParser.h"
#include "game/ui/UIABandleProxy.h"
#include "game/ui/UIStacker.h"
#include "game/ui/UITool.h"
#include "game/ui/WinTool.h"
#include "game/ui/WindowExtend.h"
#include "game/ui/WindowManager.h"
#include "toolkit/UIConfig.h"
#include "toolkit/UIWidgets.h"

#include <functional>

namespace app {

// --- GameInit ---------------------------------------------------------------

void GameInit::GameCodePioneer() { GlobalDef::useAliyun = false; }

void GameInit::ReadSettings(engine::Settings& settings) {
  settings.Read("musicMixer", musicMixer);
  settings.Read("sfxMixer", sfxMixer);
}

void GameInit::OnCreate() {
  // A later copy removes its whole scene object and returns before claiming _inst, so the first
  // instance stays in force.
  if (_inst && _inst.Get() != this) {
    engine::Destroy(&sceneObject());
    return;
  }
  _inst.Reset(this);
  engine::Scenes::KeepAlive(sceneObject());
  GameCodePioneer();
}

void GameInit::OnStart() {
  // A duplicate that still gets this call after asking for its own destruction must not apply its
  // mixers or load the click sound again.
  if (_inst.Get() != this) return;
  engine::Application::SetTargetFrameRate(60);
  engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
  engine::Screen::SetSleepTimeout(-1);
  engine::Input::SetMultiTouchEnabled(false);
  // The daily record's login and the remote-configuration defaults belong to
  // subsystems that are not part of this build yet; they join here.
  ui::ABConfig::Init();
  sound::SoundTool& soundTool = sound::SoundTool::inst();
  soundTool.SetMusicMixer(musicMixer);
  soundTool.SetSfxMixer(sfxMixer);
  ui::WindowExtend::calleeWindowOpen = DelegateDef::calleeVoid(&ui::UIStacker::OnWindowOpen);
  ui::WindowExtend::calleeWindowClose = DelegateDef::calleeVoid(&ui::UIStacker::OnWindowClose);
  ui::AssetManager::LoadResource<engine::AudioClip>(
      "Sound/button_click", std::function<void(std::shared_ptr<engine::AudioClip>)>([](std::shared_ptr<engine::AudioClip> clip) {
        // A null clip leaves the toolkit's button sound null too, instead of wrapping nothing in a
        // UIAudioClip.
        sound::SoundCache::click = clip;
        toolkit::UIConfig::buttonSound = clip ? std::make_shared<toolkit::UIAudioClip>(clip) : nullptr;
      }),
      true);
  sound::SoundCache::Init();
}

// --- Core -------------------------------------------------------------------

int32_t Core::CurrentThreadId() {
  // The counter gives 1 to the first thread that asks and 2 to the next, and thread_local keeps
  // the number for that thread's later calls. _mainThreadID starts at 0, below the first number
  // given out, so IsMainThread is false until an id is recorded.
  static std::atomic<int32_t> next{1};
  thread_local int32_t id = next.fetch_add(1);
  return id;
}

bool Core::IsMainThread() const { return CurrentThreadId() == _mainThreadID.load(); }

void Core::OnCreate() {
  if (_inst && _inst.Get() != this) {
    engine::Destroy(&sceneObject());
    return;
  }
  _inst.Reset(this);
  engine::Scenes::KeepAlive(sceneObject());
  _mainThreadID = CurrentThreadId();
}

void Core::OnUpdate() {
  // Without this test a duplicate awaiting destruction could add the same frame's delta to the
  // timers a second time.
  if (_inst.Get() != this) return;
  TimeManager::Update(engine::Time::deltaTime());
}

// --- PreloadInit ------------------------------------------------------------

void PreloadInit::OnCreate() {
  // A duplicate boot object (destroyed by GameInit in this same step) does nothing.
  if (sceneObject().IsDestroyPending()) return;
  InitLoader();
  ui::UITool::UI_DIR = "UI/";
  ui::UIABandleProxy::inst().Init();
  ui::WinTool::RegisterWindows();
  ui::UIStacker::InitWinPriority();
  toolkit::UBBParser::SetInstance(std::make_unique<ui::MyUBBParser>());
  // The load ends by opening a window, so it is handed over only after the windows, their
  // priorities and the parser are in place.
  CodePipeline::Push4Invoke(DelegateDef::calleeVoid(this, &PreloadInit::LoadUIPack));
}

void PreloadInit::InitLoader() {
  // While no hook is installed, loader set-up is skipped and the rest of OnCreate still runs.
  if (!calleeInitLoaderCluster) return;
  // With gateway signing off (as in this game) the cluster gets no signing
  // callbacks at all, so no request is ever signed. The signing callbacks
  // join here with the request-signing layer.
  calleeInitLoaderCluster(*this, nullptr, nullptr);
}

void PreloadInit::LoadUIPack() {
  ui::UITool::LoadUIPackage(ui::UIPackageName::Preload, DelegateDef::calleeVoid(this, &PreloadInit::OnUIPreladComplete), false, "");
}

void PreloadInit::OnUIPreladComplete() { ui::WindowManager::Open(ui::WindowId::PRELOAD, ui::WindowArgs{}); }

void PreloadInit::OnUpdate() {
  if (sceneObject().IsDestroyPending()) return;
  CodePipeline::OnMainThreadUpdate();
}

void RegisterBootTypes() {
  engine::Registry::RegisterComponent<GameInit>("GameInit");
  engine::Registry::RegisterComponent<Core>("Core");
  engine::Registry::RegisterComponent<PreloadInit>("PreloadInit");
}

}  // namespace app
