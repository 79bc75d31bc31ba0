#include "game/boot/GameInit.h"

#include <functional>

#include "engine/Application.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerGroup.h"
#include "game/app/AssetManager.h"
#include "game/app/CodePipeline.h"
#include "game/app/Core.h"
#include "game/app/GlobalDef.h"
#include "game/app/TimeManager.h"
#include "game/boot/GameCommands.h"
#include "game/boot/PreloadInit.h"
#include "game/boot/ServicesWiring.h"
#include "game/persistence/DailyResetModel.h"
#include "game/screens/SaveNotice.h"
#include "game/sound/SoundCache.h"
#include "game/sound/SoundTool.h"
#include "game/ui/MyUBBParser.h"
#include "game/ui/UIABandleProxy.h"
#include "game/ui/UIStacker.h"
#include "game/ui/UITool.h"
#include "game/ui/WinTool.h"
#include "game/ui/WindowExtend.h"
#include "game/ui/WindowManager.h"
#include "toolkit/UIConfig.h"
#include "toolkit/UIWidgets.h"

namespace boot {

namespace {
// The session's live start-up behaviour (the first one created; later duplicates go).
struct GameInitState {
  engine::Ref<GameInit> live;
};
engine::Ref<GameInit>& Live() { return engine::Context::Current().Get<GameInitState>().live; }
}  // namespace

GameInit* GameInit::inst() { return Live().Get(); }

// --- GameInit ---------------------------------------------------------------

void GameInit::GameCodePioneer() { app::GlobalDef::useAliyun() = false; }

// Fills the two groups that OnStart passes to SoundTool, so the settings must be read before the
// start step.
void GameInit::ReadSettings(engine::Settings& settings) {
  settings.Read("musicMixer", musicMixer);
  settings.Read("sfxMixer", sfxMixer);
}

void GameInit::OnCreate() {
  if (Live() && Live().Get() != this) {
    engine::Destroy(&sceneObject());
    return;
  }
  Live().Reset(this);
  engine::Scenes::KeepAlive(sceneObject());
  GameCodePioneer();
}

void GameInit::OnStart() {
  if (Live().Get() != this) return;
  engine::Application::SetTargetFrameRate(60);
  engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
  engine::Screen::SetSleepTimeout(-1);
  engine::Input::SetMultiTouchEnabled(false);
  // Watches the store from here on, so the player hears once if progress cannot be saved.
  screens::SaveNotice::inst();
  persistence::DailyResetModel::inst().Login();
  ui::ABConfig::Init();
  sound::SoundTool& soundTool = sound::SoundTool::inst();
  soundTool.SetMusicMixer(musicMixer);
  soundTool.SetSfxMixer(sfxMixer);
  InitServices();
  ui::WindowExtend::calleeWindowOpen() = app::DelegateDef::calleeVoid(&ui::UIStacker::OnWindowOpen);
  ui::WindowExtend::calleeWindowClose() = app::DelegateDef::calleeVoid(&ui::UIStacker::OnWindowClose);
  app::AssetManager::LoadResource<engine::AudioClip>(
      "Sound/button_click",
      std::function<void(std::shared_ptr<engine::AudioClip>)>([](const std::shared_ptr<engine::AudioClip>& clip) {
        sound::SoundCache::click() = clip;
        toolkit::UIConfig::SetButtonSound(clip ? std::make_shared<toolkit::UIAudioClip>(clip) : nullptr);
      }),
      true);
  sound::SoundCache::Init();
  // The game's sounds: window open and close, the race's effects, and the
  // music, which plays from the preload screen on.
  sound::SoundCache::InitGameSounds();
  ui::WindowExtend::openAudio() = sound::SoundCache::windowOpen();
  ui::WindowExtend::closeAudio() = sound::SoundCache::windowClose();
  sound::SoundCache::PlayRaceMusic();
  QueueServicesStart();
}

void RegisterBootTypes() {
  engine::Registry::RegisterComponent<GameInit>("GameInit");
  engine::Registry::RegisterComponent<app::Core>("Core");
  engine::Registry::RegisterComponent<PreloadInit>("PreloadInit");
  engine::Registry::RegisterComponent<GameCommands>("GameCommands");
}

}  // namespace boot
