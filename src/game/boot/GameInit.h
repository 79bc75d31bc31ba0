#pragma once
// The first start-up behaviour of the boot scene "Preload": it configures the
// engine and hooks the window framework into the UI toolkit. It survives
// scene loads and destroys later duplicates, so start-up runs once per
// process. Its partners are Core and PreloadInit.

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class MixerGroup;
}

namespace boot {

class GameInit final : public engine::Behaviour {
 public:
  // The live start-up behaviour of the session (null before creation and after destruction).
  static GameInit* inst();

  // Output groups for music and effects, handed to the sound switches.
  std::shared_ptr<engine::MixerGroup> musicMixer;
  std::shared_ptr<engine::MixerGroup> sfxMixer;

  // The per-game code switches, run once at creation.
  static void GameCodePioneer();
  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnStart() override;
};

// Registers the start-up behaviours with the engine.
void RegisterBootTypes();

}  // namespace boot
