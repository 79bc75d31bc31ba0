#pragma once
// The boot scene's loader: registers the windows, installs the game's markup
// parser and queues the loading of the preload UI package, then pumps the
// main-thread pipeline every frame for the whole run (it lives on the
// surviving boot object).

#include "engine/Component.h"
#include "engine/Object.h"

namespace boot {

class PreloadInit final : public engine::Behaviour {
 public:
  // The live loader (null before creation and after destruction).
  static PreloadInit* inst();

  void InitLoader();
  void LoadUIPack();
  void OnUIPreladComplete();

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;
};

}  // namespace boot
