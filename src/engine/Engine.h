#pragma once
// The engine: owns the scenes and runs the frame. Sections: construction and
// clocks; frame phases for engine systems; object lifecycle (used by
// SceneObject, Template and Scenes); scene loading.
//
// Frame order: start step, fixed steps (OnFixedUpdate, triggers), OnUpdate,
// animation systems, OnLateUpdate, OnGui, rendering, deferred destruction,
// pending scene loads, preference save.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/BehaviourHooks.h"
#include "engine/ComponentIndex.h"
#include "engine/Lifecycle.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Behaviour;
class Component;
class SceneObject;
class Scene;
class Collider;
class Context;
class PhysicsWorld;
class Platform;
class SleepRegion;
class SleepWatcher;

// The web requests in flight and the transport that drives them
// (engine/WebRequest.cpp): made with the engine's first request, destroyed
// with the engine.
struct WebRequestDriver;
struct WebRequestDriverDeleter {
  void operator()(WebRequestDriver* d) const;
};

struct EngineOptions {
  std::string assetsDir;  // "" = built-in default (the source tree's assets/)
  std::string dataDir;    // "" = $VAVU_DATA_DIR, then $XDG_DATA_HOME/vavuvirarudo
  uint32_t seed = 0;      // 0 = seed from the clock
  bool logToStderr = true;
};

// Points in the frame where engine systems (animation, tweens, audio, web
// requests, UI) run their per-frame work.
enum class FramePhase { FrameStart, BeforeUpdate, AfterUpdate, AfterLateUpdate, Render, EndOfFrame };

class Engine final : public Lifecycle {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (there is at most one at a time).
  static Engine& Current();
  static bool Exists();

  // --- running ---
  // One frame of `dt` seconds of real time on the manual clock.
  void Step(float dt);
  // Runs frames on the real clock at the target frame rate until Quit() or
  // `maxFrames` frames (0 = no limit). The platform polls input and draws.
  void Run(int maxFrames = 0);
  void Quit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }
  void SetPlatform(Platform* platform) { _platform = platform; }
  Platform* platform() const { return _platform; }
  // Whether this frame will be drawn: without a platform the 2D record is
  // still made (tests read it); a platform that draws nothing needs none.
  bool drawsFrames() const;
  // Application pause (minimise): OnPause(bool) reaches every live behaviour.
  void SetPaused(bool paused);
  bool paused() const { return _paused; }

  // --- systems ---
  using PhaseCallback = std::function<void()>;
  // Returns a handle for RemovePhaseCallback. Callbacks of one phase run in
  // the order of `order`, then of registration.
  int AddPhaseCallback(FramePhase phase, PhaseCallback callback, int order = 0);
  void RemovePhaseCallback(int handle);

  // --- lifecycle (called by SceneObject, Template, Scenes) ---
  void OnComponentAdded(Component& component) override;
  void RefreshComponent(Component& component) override;
  void RefreshBehaviour(Behaviour& behaviour) override;
  void OnComponentGone(Component& component) override;
  void RefreshSubtree(SceneObject& root);
  void Destroy(Object* object);
  void DestroyImmediate(Object* object);
  void KeepAlive(SceneObject& root);
  // Calls one behaviour's OnTriggerEnter through the exception guard (physics).
  void DeliverTrigger(Behaviour& behaviour, Collider& other);

  // --- sleeping regions (see engine/Sleep.h) ---
  void AddSleepRegion(SleepRegion& region);
  void RemoveSleepRegion(SleepRegion& region);
  void AddSleepWatcher(SleepWatcher& watcher);
  void RemoveSleepWatcher(SleepWatcher& watcher);
  // Whether the behaviour is in a sleeping region now (found from its
  // ancestors; kept on the behaviour).
  bool RefreshAsleep(Behaviour& behaviour);

  // --- scenes ---
  Scene& activeScene() override { return *_activeScene; }
  Scene& keepAliveScene() { return *_keepAliveScene; }
  // Loads the scene now, replacing the active one (used at boot and by the
  // end-of-frame step).
  bool LoadSceneNow(const std::string& name);
  void RequestSceneLoad(const std::string& name) { _pendingScene = name; }

  // Components by type: the live ones (enabled behaviours, and other
  // components, on active objects), or every one not destroyed.
  ComponentIndex& components(bool includeInactive) { return includeInactive ? _aliveIndex : _liveIndex; }

  PhysicsWorld& physics() { return *_physics; }
  // Null until the first web request.
  WebRequestDriver* webRequests() const { return _webRequests.get(); }
  WebRequestDriver& EnsureWebRequests();
  const EngineOptions& options() const { return _options; }
  bool inFrame() const { return _inFrame; }

 private:
  template <class Hook>
  void ForEachLive(Hook hook);
  template <int H>
  void RunFrameHook();
  template <int H>
  void JoinFrameHook(Behaviour& b);
  void DropFrameHook(Behaviour& b, int hook);
  void ApplySleepRule();
  void SetSubtreeAsleep(SceneObject& obj, bool asleep, bool regionRoot);
  void SetAsleep(Behaviour& b, bool asleep);
  void RunPhase(FramePhase phase);
  void StartStep();
  void FixedSteps(float scaledDt);
  void EndOfFrame();
  void Join(Behaviour& b);
  void Leave(Behaviour& b);
  void DestroyNow(SceneObject& obj);
  void DestroyNow(Component& comp);
  void Bury(std::unique_ptr<Object> obj);
  void Unlist(Component& c);

  EngineOptions _options;
  // Every subsystem's state (engine/Context.h): made with the engine, gone
  // after its objects.
  std::unique_ptr<Context> _context;
  Platform* _platform = nullptr;
  ComponentIndex _liveIndex{ComponentIndex::Live};
  ComponentIndex _aliveIndex{ComponentIndex::Alive};
  std::unique_ptr<Scene> _activeScene;
  std::unique_ptr<Scene> _keepAliveScene;
  std::unique_ptr<PhysicsWorld> _physics;
  std::unique_ptr<WebRequestDriver, WebRequestDriverDeleter> _webRequests;

  std::vector<Behaviour*> _live;       // updated every frame; holes are null
  std::vector<Behaviour*> _joining;    // join at the next start step
  std::vector<Behaviour*> _joinBatch;  // the batch joining now
  size_t _holes = 0;
  // One list per per-frame hook, of the live behaviours whose type has it, in
  // joining order (holes are null), with the run function of each entry and
  // whether it sleeps. The awake entries are cut into runs of consecutive
  // entries of one type (see FrameHooks): a pass is one call per run, and
  // touches a behaviour only to run its hook. Sleeping entries keep their
  // place, outside every run, so waking them restores the order.
  struct HookRun {
    uint32_t begin, end;
    FrameHooks::Run run;
  };
  struct HookList {
    std::vector<Behaviour*> entries;
    std::vector<FrameHooks::Run> runOf;
    std::vector<uint8_t> asleep;
    std::vector<HookRun> runs;
    size_t holes = 0;
    bool runsStale = false;
  };
  static constexpr int kFrameHooks = Behaviour::kFrameHookCount;
  static void CompactHookList(HookList& list, int hook);
  static void RebuildRuns(HookList& list);
  HookList _hooks[kFrameHooks];
  size_t _aliveBehaviours = 0;  // behaviours in the index of every component not destroyed
  std::vector<Ref<Object>> _destroyQueue;

  // The sleeping rule's regions and watchers, the watchers' places this frame,
  // and the objects of regions gone while asleep (their behaviours wake).
  // Each region's wake box is kept here too, so the rule reads one dense list.
  struct RegionBox {
    Vector3 min, max;
    SleepRegion* region;
    bool sleeping;
  };
  std::vector<RegionBox> _sleepRegions;
  std::vector<SleepWatcher*> _sleepWatchers;
  std::vector<Vector3> _watcherPlaces;
  std::vector<Ref<SceneObject>> _wakeQueue;
  size_t _sleepingRegions = 0;
  std::vector<std::unique_ptr<Object>> _graveyard;  // freed at the end of the frame

  struct PhaseEntry {
    int handle;
    int order;
    FramePhase phase;
    std::shared_ptr<PhaseCallback> callback;
  };
  std::vector<PhaseEntry> _phaseCallbacks;
  std::vector<std::shared_ptr<PhaseCallback>> _phaseScratch;  // RunPhase's snapshot, kept between frames
  int _nextPhaseHandle = 1;

  std::string _pendingScene;
  float _fixedAccumulator = 0.0f;
  bool _inFrame = false;
  bool _paused = false;
  bool _quitRequested = false;
};

// The deferred and immediate forms of destruction, for objects and components.
void Destroy(Object* object);
void DestroyImmediate(Object* object);

// The interface a backend implements (window, offscreen, headless).
class Platform {
 public:
  virtual ~Platform() = default;
  // Feeds this frame's events into Input; false when the user closed the app.
  virtual bool PollEvents() = 0;
  // Draws the frame (the Render phase has run).
  virtual void Present() {}
  // Whether frames are drawn at all; systems that only paint skip their
  // painting when not (a headless run simulates without drawing).
  virtual bool drawing() const { return true; }
  virtual const char* Name() const = 0;
};

}  // namespace engine
