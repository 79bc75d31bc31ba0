#pragma once
// Start-up behaviours of the boot scene "Preload": GameInit configures the
// engine and hooks the window framework into the UI toolkit; Core keeps the
// timer scheduler running and knows the main thread; PreloadInit registers
// the windows and loads the preload UI package, then keeps the main-thread
// pipeline pumped. GameInit and Core survive scene loads and destroy later
// duplicates, so start-up runs once per process.

#include "engine/Component.h"
#include "engine/Object.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace engine {
class MixerGroup;
}

namespace app {

class GameInit final : public engine::Behaviour {
public:
  static GameInit* inst() { return _inst.Get(); }

  // Output groups for music and effects, handed to the sound switches.
  std::shared_ptr<engine::MixerGroup> musicMixer;
  std::shared_ptr<engine::MixerGroup> sfxMixer;

  // The per-game code switches, run once at creation.
  static void GameCodePioneer();
  void ReadSettings(engine::Settings& settings) override;

protected:
  void OnCreate() override;
  void OnStart() override;

private:
  static inline engine::Ref<GameInit> _inst;
};

class Core final : public engine::Behaviour {
public:
  static Core* inst() { return _inst.Get(); }
  // An id of the thread that created the core (the engine's main thread).
  int32_t mainThreadID() const { return _mainThreadID; }
  void SetMainThreadID(int32_t id) { _mainThreadID = id; }
  // Whether the calling thread is the one that created the core.
  bool IsMainThread() const;
  // The id this process gives to the calling thread.
  static int32_t CurrentThreadId();

protected:
  void OnCreate() override;
  void OnUpdate() override;

private:
  static inline engine::Ref<Core> _inst;
  std::atomic<int32_t> _mainThreadID{0};
};

class PreloadInit final : public engine::Behaviour {
public:
  void InitLoader();
  void LoadUIPack();
  void OnUIPreladComplete();

  // How the loader cluster is initialised: (host of its asynchronous work,
  // signing-headers callback, needs-headers callback), the callbacks empty
  // when requests are not signed. The remote-pictures layer installs it.
  using UrlHeadersFn = std::function<std::string(const std::string& url)>;
  using UrlNeedsHeadersFn = std::function<bool(const std::string& url)>;
  static inline std::function<void(engine::Behaviour& host, UrlHeadersFn, UrlNeedsHeadersFn)> calleeInitLoaderCluster;

protected:
  void OnCreate() override;
  void OnUpdate() override;
};

// Registers the start-up behaviours with the engine.
void RegisterBootTypes();

}  // namespace app
