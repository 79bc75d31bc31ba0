#include "engine/Engine.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/Collider.h"
#include "engine/Context.h"
#include "engine/Draw2D.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Sleep.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"

namespace engine {

namespace {
std::string Demangle(const char* mangled) {
  int status = 0;
  char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // When demangling fails, the mangled name is still good enough for a log line. The buffer comes
  // from malloc, hence the free below, which also accepts null.
  std::string name = status == 0 && out ? out : mangled;
  std::free(out);
  return name;
}

std::string BehaviourTypeName(const Behaviour& b) {
  std::string registered = b.TypeName();
  return registered.empty() ? Demangle(typeid(b).name()) : registered;
}

// Runs one hook; an exception is logged with the behaviour's type and the frame goes on.
template <class F>
void SafeCall(Behaviour& b, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Exception(fmt::format("{}.{}: {}", BehaviourTypeName(b), hook, e.what()));
  } catch (...) {
    Log::Exception(fmt::format("{}.{}: unknown exception", BehaviourTypeName(b), hook));
  }
}
}  // namespace

Engine::Engine(EngineOptions options) : _options(std::move(options)) {
  VAVU_ASSERT(!Context::Exists(), "Engine::Engine(): an engine already exists in this process");
  // Every subsystem's state starts fresh in this context and goes with it.
  _context = std::make_unique<Context>();
  _context->SetOwner(this);
  Context::SetCurrent(_context.get());
  // Libraries' process-wide set-up happens here, at start, never on the way out.
  WebRequest::InitTransport();
  // The log outlives engines (it is written before one exists and from other
  // threads); this engine only says where its lines go.
  Log::SetStderr(_options.logToStderr);
  Log::BindMainThread();
  Random::Seed(_options.seed ? _options.seed
                             : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  Application::Configure(_options.assetsDir, _options.dataDir);
  RegisterEngineTypes();
  _physics = std::make_unique<PhysicsWorld>();
  _activeScene = std::make_unique<Scene>("");
  _keepAliveScene = std::make_unique<Scene>("KeepAlive");
  Prefs::Open(Application::persistentDataPath() + "/prefs.json");
}

Engine::~Engine() {
  // Everything still alive is destroyed with its hooks, as on a scene change.
  for (Scene* s : {_activeScene.get(), _keepAliveScene.get()})
    while (!s->roots().empty()) DestroyNow(*s->roots().back());
  _graveyard.clear();
  _live.clear();
  for (HookList& list : _hooks) {
    list.entries.clear();
    list.runOf.clear();
    list.asleep.clear();
    list.runs.clear();
  }
  _joining.clear();
  _wakeQueue.clear();
  WebRequest::AbortAll();
  _webRequests.reset();
  Prefs::Close();
  Log::FlushQueued();
  // Every state (resources, UI, clocks) goes newest first while the engine
  // is still whole; the emptied scenes and the physics go after it.
  _context.reset();
  Context::SetCurrent(nullptr);
}

Engine& Engine::Current() {
  // The engine is the owner of the current context.
  Lifecycle* lifecycle = Lifecycle::current();
  VAVU_ASSERT(lifecycle != nullptr, "Engine::Current(): no engine exists");
  return static_cast<Engine&>(*lifecycle);
}
bool Engine::Exists() { return Lifecycle::current() != nullptr; }

// --- running ---------------------------------------------------------------

template <class Hook>
void Engine::ForEachLive(Hook hook) {
  // New behaviours join at the start step, so the size is fixed for this pass.
  const size_t n = _live.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = _live[i]) hook(*b);
}

template <int H>
void Engine::RunFrameHook() {
  // New behaviours join at the start step and regions sleep or wake before
  // it, so the runs are fixed for this pass; a behaviour leaving during it
  // only leaves a hole.
  HookList& list = _hooks[H];
  Behaviour* const* entries = list.entries.data();
  const size_t n = list.runs.size();
  for (size_t i = 0; i < n; ++i) {
    const HookRun r = list.runs[i];
    r.run(entries, r.begin, r.end);
  }
}

// Must run inside a catch block: the bare throw picks up the exception being handled, and with
// none in flight it would end the process.
void FrameHooks::Failed(Behaviour& b, const char* hook) noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(fmt::format("{}.{}: {}", BehaviourTypeName(b), hook, e.what()));
  } catch (...) {
    Log::Exception(fmt::format("{}.{}: unknown exception", BehaviourTypeName(b), hook));
  }
}

// Nulls the entry instead of erasing it, so the slots of other behaviours and the bounds of the
// runs stay valid during a pass. A slot of -1 means not listed, which makes a second call
// harmless.
void Engine::DropFrameHook(Behaviour& b, int hook) {
  int& slot = b._hookSlots[hook];
  if (slot < 0) return;
  HookList& list = _hooks[hook];
  list.entries[static_cast<size_t>(slot)] = nullptr;
  ++list.holes;
  slot = -1;
}

void Engine::Step(float dt) {
  _inFrame = true;
  Time::State& t = Time::S();
  const float unscaled = std::max(0.0f, dt);
  const float clamped = std::min(unscaled, t.maximumDeltaTime);
  t.frameCount += 1;
  t.unscaledDeltaTime = unscaled;
  t.unscaledTime += unscaled;
  t.deltaTime = clamped * t.timeScale;
  t.time += t.deltaTime;

  Log::FlushQueued();
  Input::BeginFrame();
  RunPhase(FramePhase::FrameStart);
  Resources::PumpAsync();
  WebRequest::PumpAll();
  ApplySleepRule();
  StartStep();
  FixedSteps(t.deltaTime);
  StartStep();
  RunPhase(FramePhase::BeforeUpdate);
  RunFrameHook<Behaviour::UpdateHook>();
  RunPhase(FramePhase::AfterUpdate);
  RunFrameHook<Behaviour::LateUpdateHook>();
  RunPhase(FramePhase::AfterLateUpdate);
  RunFrameHook<Behaviour::GuiHook>();
  RunPhase(FramePhase::Render);
  EndOfFrame();
  _inFrame = false;
}

void Engine::FixedSteps(float scaledDt) {
  Time::State& t = Time::S();
  _fixedAccumulator += scaledDt;
  const float frameDelta = t.deltaTime;
  // A tiny tolerance keeps 0.02 + 0.02 from being one step short in float.
  while (_fixedAccumulator + 1e-6f >= t.fixedDeltaTime) {
    _fixedAccumulator -= t.fixedDeltaTime;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    RunFrameHook<Behaviour::FixedUpdateHook>();
    _physics->Step();
    t.inFixedStep = false;
    t.deltaTime = frameDelta;
  }
  if (_fixedAccumulator < 0) _fixedAccumulator = 0;
}

void Engine::Run(int maxFrames) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frames = 0;
  while (!_quitRequested && (maxFrames <= 0 || frames < maxFrames)) {
    const auto frameStart = Clock::now();
    if (_platform && !_platform->PollEvents()) break;
    const float dt = std::chrono::duration<float>(frameStart - last).count();
    last = frameStart;
    // The first frame has no earlier one to measure, so it takes the nominal length, 1/60 s at a
    // target of 60. The max avoids dividing by zero when no target rate is set.
    Step(frames == 0 ? 1.0f / std::max(1, Application::targetFrameRate()) : dt);
    if (_platform) _platform->Present();
    ++frames;
    const int fps = Application::targetFrameRate();
    if (fps > 0) {
      // Measured from the start of the frame, so work counts towards it: at 50 fps, 5 ms of work
      // leaves 15 ms of sleep. A frame that overran does not sleep.
      const auto target =
          frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(target);
    }
  }
}

bool Engine::drawsFrames() const { return !_platform || _platform->drawing(); }

void Engine::SetPaused(bool paused) {
  if (_paused == paused) return;
  // Set before the hooks run, so paused() already gives the new value inside OnPause.
  _paused = paused;
  ForEachLive([paused](Behaviour& b) { SafeCall(b, "OnPause", [&] { b.OnPause(paused); }); });
}

void Engine::RunPhase(FramePhase phase) {
  // A snapshot, so callbacks may add or remove callbacks; each callback stays
  // alive through its own call. The scratch list keeps its storage from frame
  // to frame, so a steady frame allocates nothing here.
  const size_t base = _phaseScratch.size();
  for (auto& e : _phaseCallbacks)
    if (e.phase == phase) _phaseScratch.push_back(e.callback);
  for (size_t i = base; i < _phaseScratch.size(); ++i) {
    // Moved out before the call, because a nested run may grow the vector and move its elements.
    std::shared_ptr<PhaseCallback> c = std::move(_phaseScratch[i]);
    try {
      (*c)();
    } catch (const std::exception& ex) {
      Log::Exception(fmt::format("engine system: {}", ex.what()));
    }
  }
  _phaseScratch.resize(base);
}

int Engine::AddPhaseCallback(FramePhase phase, PhaseCallback callback, int order) {
  const int handle = _nextPhaseHandle++;
  PhaseEntry entry{handle, order, phase, std::make_shared<PhaseCallback>(std::move(callback))};
  // upper_bound places the entry after those of equal order, which keeps registration order:
  // adding order 0 to orders 0 and 5 gives 0, 0, 5. All phases share this list and RunPhase
  // filters it.
  auto it = std::upper_bound(_phaseCallbacks.begin(), _phaseCallbacks.end(), entry,
                             [](const PhaseEntry& a, const PhaseEntry& b) { return a.order < b.order; });
  _phaseCallbacks.insert(it, std::move(entry));
  return handle;
}

// An unknown handle is ignored. A callback removed while its phase is running can still be called
// once more from the snapshot.
void Engine::RemovePhaseCallback(int handle) {
  std::erase_if(_phaseCallbacks, [handle](const PhaseEntry& e) { return e.handle == handle; });
}

// --- lifecycle ---------------------------------------------------------------

void Engine::OnComponentAdded(Component& component) { RefreshComponent(component); }

// Brings the indexes into line with the component's present state, so it may be called again after
// each change. Objects still being built are passed over until RefreshSubtree clears _building and
// calls back here.
void Engine::RefreshComponent(Component& c) {
  if (c.IsDead()) return;
  SceneObject& obj = c.sceneObject();
  if (obj._building) return;
  if (!_aliveIndex.Contains(c)) {
    _aliveIndex.Join(c);
    if (c._isBehaviour) ++_aliveBehaviours;
    // A hidden component joins the live index later, perhaps mid-race.
    _liveIndex.KeepRoom(c, _aliveIndex.BucketLength(c));
  }
  if (c._isBehaviour) {
    RefreshBehaviour(static_cast<Behaviour&>(c));
    return;
  }
  if (obj.activeInHierarchy() && !obj.IsDead() && !c.IsDestroyPending())
    _liveIndex.Join(c);
  else
    _liveIndex.Leave(c);
}

void Engine::OnComponentGone(Component& c) { Unlist(c); }

void Engine::Unlist(Component& c) {
  _liveIndex.Leave(c);
  // Tested before leaving the alive index: membership there is what keeps a behaviour from being
  // subtracted twice when it is unlisted again.
  if (c._isBehaviour && _aliveIndex.Contains(c)) --_aliveBehaviours;
  _aliveIndex.Leave(c);
}

// Works out whether the behaviour should be live and runs hooks only on a change. OnCreate needs
// just an active object, so a disabled behaviour gets it too; OnEnable also needs _enabled and no
// pending destruction.
void Engine::RefreshBehaviour(Behaviour& b) {
  if (b.IsDead()) return;
  SceneObject& obj = b.sceneObject();
  if (obj._building) return;
  const bool active = obj.activeInHierarchy() && !obj.IsDead();
  if (active && !b._created) {
    // Set before the hook, as _live is below, so a refresh triggered from inside the hook does not
    // run it again.
    b._created = true;
    SafeCall(b, "OnCreate", [&] { b.OnCreate(); });
    if (b.IsDead()) return;
  }
  const bool want = active && b._enabled && !b.IsDestroyPending();
  if (want == b._live) return;
  b._live = want;
  if (want) {
    SafeCall(b, "OnEnable", [&] { b.OnEnable(); });
    // OnEnable may have disabled or destroyed its own behaviour, in which case it must not be
    // queued.
    if (b._live) Join(b);
  } else {
    Leave(b);
    SafeCall(b, "OnDisable", [&] { b.OnDisable(); });
  }
}

void Engine::RefreshSubtree(SceneObject& root) {
  root._building = false;
  // Loops by index and rereads the size, since hooks may add components or children. An object's
  // own components are refreshed before its children.
  for (size_t i = 0; i < root._components.size(); ++i) RefreshComponent(*root._components[i]);
  for (size_t i = 0; i < root.transform().children().size(); ++i) RefreshSubtree(*root.transform().children()[i]);
}

// The live index takes the behaviour at once, but the frame lists wait for StartStep. The flag and
// the slot keep it from being queued or listed twice.
void Engine::Join(Behaviour& b) {
  _liveIndex.Join(b);
  if (b._joinQueued || b._slot >= 0) return;
  b._joinQueued = true;
  _joining.push_back(&b);
}

// Works from any state. Clearing _joinQueued also matters for a behaviour already swapped into
// StartStep's batch, where the erase cannot find it: the batch skips it by that flag.
void Engine::Leave(Behaviour& b) {
  _liveIndex.Leave(b);
  if (b._joinQueued) {
    b._joinQueued = false;
    std::erase(_joining, &b);
  }
  if (b._slot >= 0) {
    _live[static_cast<size_t>(b._slot)] = nullptr;
    b._slot = -1;
    ++_holes;
  }
  for (int h = 0; h < kFrameHooks; ++h) DropFrameHook(b, h);
}

template <int H>
void Engine::JoinFrameHook(Behaviour& b) {
  const FrameHooks::Run run = FrameHooks::TableOf(b).run[H];
  if (!run) return;
  HookList& list = _hooks[H];
  const auto at = static_cast<uint32_t>(list.entries.size());
  b._hookSlots[H] = static_cast<int>(at);
  list.entries.push_back(&b);
  list.runOf.push_back(run);
  const bool rests = b._asleep && b._restsWithRegion;
  list.asleep.push_back(rests);
  if (rests) return;
  if (!list.runs.empty()) {
    HookRun& last = list.runs.back();
    if (last.end == at && last.run == run) {
      last.end = at + 1;
      return;
    }
  }
  list.runs.push_back({at, at + 1, run});
}

void Engine::RebuildRuns(HookList& list) {
  list.runs.clear();
  const auto n = static_cast<uint32_t>(list.entries.size());
  for (uint32_t i = 0; i < n; ++i) {
    if (!list.entries[i] || list.asleep[i]) continue;
    const FrameHooks::Run run = list.runOf[i];
    if (!list.runs.empty() && list.runs.back().end == i && list.runs.back().run == run)
      list.runs.back().end = i + 1;
    else
      list.runs.push_back({i, i + 1, run});
  }
  list.runsStale = false;
}

void Engine::CompactHookList(HookList& list, int hook) {
  // Entries close up in order, with their run functions and sleep marks.
  size_t w = 0;
  for (size_t r = 0; r < list.entries.size(); ++r)
    if (Behaviour* b = list.entries[r]) {
      b->_hookSlots[hook] = static_cast<int>(w);
      list.entries[w] = b;
      list.runOf[w] = list.runOf[r];
      list.asleep[w] = list.asleep[r];
      ++w;
    }
  list.entries.resize(w);
  list.runOf.resize(w);
  list.asleep.resize(w);
  list.holes = 0;
  RebuildRuns(list);
}

// --- sleeping regions ----------------------------------------------------------

void Engine::AddSleepRegion(SleepRegion& region) {
  const RegionBox box{region._wakeMin, region._wakeMax, &region, region._sleeping};
  for (RegionBox& r : _sleepRegions)
    if (r.region == &region) {
      r = box;
      return;
    }
  _sleepRegions.push_back(box);
}

void Engine::RemoveSleepRegion(SleepRegion& region) {
  std::erase_if(_sleepRegions, [&region](const RegionBox& r) { return r.region == &region; });
  if (!region._sleeping) return;
  // Its behaviours wake at the next rule, unless they go with it.
  region._sleeping = false;
  --_sleepingRegions;
  _wakeQueue.emplace_back(region.sceneObject());
}

void Engine::AddSleepWatcher(SleepWatcher& watcher) {
  if (std::find(_sleepWatchers.begin(), _sleepWatchers.end(), &watcher) == _sleepWatchers.end())
    _sleepWatchers.push_back(&watcher);
}

void Engine::RemoveSleepWatcher(SleepWatcher& watcher) { std::erase(_sleepWatchers, &watcher); }

namespace {
// The live region on the object, if any.
SleepRegion* RegionOn(const SceneObject& obj) {
  for (const auto& c : obj.components()) {
    Component& component = *c;
    if (typeid(component) == typeid(SleepRegion) && static_cast<SleepRegion&>(component).isActiveAndEnabled())
      return static_cast<SleepRegion*>(&component);
  }
  return nullptr;
}
}  // namespace

bool Engine::RefreshAsleep(Behaviour& b) {
  b._asleep = false;
  if (_sleepingRegions == 0) return false;
  // The nearest region above decides.
  for (const Transform* t = &b.transform(); t; t = t->parent())
    if (const SleepRegion* r = RegionOn(t->sceneObject())) {
      b._asleep = r->_sleeping;
      break;
    }
  return b._asleep;
}

void Engine::SetAsleep(Behaviour& b, bool asleep) {
  if (b._asleep == asleep) return;
  b._asleep = asleep;
  if (!b._restsWithRegion) return;
  for (int h = 0; h < kFrameHooks; ++h)
    if (const int slot = b._hookSlots[h]; slot >= 0) {
      _hooks[h].asleep[static_cast<size_t>(slot)] = asleep;
      _hooks[h].runsStale = true;
    }
  if (typeid(b) == typeid(BoxCollider) || typeid(b) == typeid(SphereCollider))
    _physics->SetAsleep(static_cast<Collider&>(b), asleep);
}

void Engine::SetSubtreeAsleep(SceneObject& obj, bool asleep, bool regionRoot) {
  // A region further down governs its own part.
  if (!regionRoot && RegionOn(obj)) return;
  for (const auto& c : obj.components())
    if (c->_isBehaviour && !c->IsDead()) SetAsleep(static_cast<Behaviour&>(*c), asleep);
  for (const auto& child : obj.transform().children()) SetSubtreeAsleep(*child, asleep, false);
}

void Engine::ApplySleepRule() {
  bool changed = false;
  if (!_wakeQueue.empty()) {
    for (const Ref<SceneObject>& r : _wakeQueue)
      if (SceneObject* obj = r.Get(); obj && !obj->IsDead()) SetSubtreeAsleep(*obj, false, true);
    _wakeQueue.clear();
    changed = true;
  }
  if (!_sleepRegions.empty()) {
    _watcherPlaces.clear();
    Vector3 lo(INFINITY), hi(-INFINITY);
    for (SleepWatcher* w : _sleepWatchers) {
      const Vector3 p = w->transform().position();
      _watcherPlaces.push_back(p);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const auto inside = [](const Vector3& p, const Vector3& min, const Vector3& max) {
      return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    };
    for (RegionBox& box : _sleepRegions) {
      bool awake = _watcherPlaces.empty();
      // Most regions lie away from the watchers as a group: one look settles them.
      const Vector3& min = box.min;
      const Vector3& max = box.max;
      if (!awake && !(glm::any(glm::lessThan(hi, min)) || glm::any(glm::greaterThan(lo, max))))
        for (const Vector3& p : _watcherPlaces)
          if (inside(p, min, max)) {
            awake = true;
            break;
          }
      if (awake != box.sleeping) continue;
      SleepRegion* r = box.region;
      box.sleeping = r->_sleeping = !awake;
      if (awake)
        --_sleepingRegions;
      else
        ++_sleepingRegions;
      SetSubtreeAsleep(r->sceneObject(), !awake, true);
      changed = true;
    }
  }
  if (!changed) return;
  for (HookList& list : _hooks)
    if (list.runsStale) RebuildRuns(list);
}

namespace {
// Room in a list for every behaviour there is (and a few more), so a
// behaviour built ahead, hidden, joins mid-race without growing the list.
template <class T>
void KeepRoomFor(std::vector<T>& list, size_t behaviours) {
  const size_t room = behaviours + 32;
  // The extra quarter spaces out the growth: 100 behaviours need room for 132 and reserve 165,
  // enough until there are more than 133.
  if (list.capacity() < room) list.reserve(room + room / 4);
}
}  // namespace

void Engine::StartStep() {
  if (_joining.empty()) return;
  // The two lists trade storage, so joining allocates nothing once both have grown.
  while (!_joining.empty()) {
    std::vector<Behaviour*>& batch = _joinBatch;
    batch.swap(_joining);
    for (Behaviour* b : batch) {
      if (!b->_joinQueued) continue;
      b->_joinQueued = false;
      if (!b->_started) {
        b->_started = true;
        SafeCall(*b, "OnStart", [&] { b->OnStart(); });
      }
      if (b->_live && b->_slot < 0 && b->_receivesFrameHooks) {
        b->_slot = static_cast<int>(_live.size());
        _live.push_back(b);
        RefreshAsleep(*b);
        JoinFrameHook<Behaviour::FixedUpdateHook>(*b);
        JoinFrameHook<Behaviour::UpdateHook>(*b);
        JoinFrameHook<Behaviour::LateUpdateHook>(*b);
        JoinFrameHook<Behaviour::GuiHook>(*b);
      }
    }
    batch.clear();
  }
  KeepRoomFor(_live, _aliveBehaviours);
  for (HookList& list : _hooks) {
    KeepRoomFor(list.entries, _aliveBehaviours);
    KeepRoomFor(list.runOf, _aliveBehaviours);
    KeepRoomFor(list.asleep, _aliveBehaviours);
    KeepRoomFor(list.runs, _aliveBehaviours);
  }
}

// Deferred form: marks and queues, while the hooks run in EndOfFrame. The mark makes repeated
// calls harmless.
void Engine::Destroy(Object* object) {
  if (!object || object->IsDestroyPending()) return;
  object->MarkDestroyPending();
  _destroyQueue.emplace_back(object);
}

void Engine::DestroyImmediate(Object* object) {
  // Tests for dead, not pending, because EndOfFrame sends objects through here that Destroy has
  // already marked pending.
  if (!object || object->IsDead()) return;
  if (auto* so = dynamic_cast<SceneObject*>(object))
    DestroyNow(*so);
  else if (auto* c = dynamic_cast<Component*>(object))
    DestroyNow(*c);
  else
    object->MarkDead();
}

namespace {
void CollectBehaviours(SceneObject& o, std::vector<Behaviour*>& out) {
  for (auto& c : o.components())
    if (c->isBehaviour()) out.push_back(static_cast<Behaviour*>(c.get()));
  for (auto& child : o.transform().children()) CollectBehaviours(*child, out);
}
// Only gathers the objects and components; DestroyNow does the marking once it has the full lists.
void MarkSubtreeDead(SceneObject& o, std::vector<Object*>& out, std::vector<Component*>& components) {
  out.push_back(&o);
  for (auto& c : o.components()) {
    out.push_back(c.get());
    components.push_back(c.get());
  }
  for (auto& child : o.transform().children()) MarkSubtreeDead(*child, out, components);
}
}  // namespace

// Runs OnDisable over the whole subtree before the first OnDestroy, and marks objects dead only
// after both. The behaviours are collected beforehand because hooks may change the hierarchy.
void Engine::DestroyNow(SceneObject& obj) {
  if (obj.IsDead()) return;
  obj.MarkDestroyPending();
  std::vector<Behaviour*> behaviours;
  CollectBehaviours(obj, behaviours);
  for (Behaviour* b : behaviours)
    if (b->_live) {
      b->_live = false;
      Leave(*b);
      SafeCall(*b, "OnDisable", [&] { b->OnDisable(); });
    }
  for (Behaviour* b : behaviours) {
    // Repeated because an OnDisable hook may have put a behaviour back in the lists; for one in no
    // list it changes nothing.
    Leave(*b);
    // A behaviour whose object was never active had no OnCreate, so it gets no OnDestroy either.
    if (b->_created) SafeCall(*b, "OnDestroy", [&] { b->OnDestroy(); });
  }
  std::vector<Object*> dead;
  std::vector<Component*> components;
  MarkSubtreeDead(obj, dead, components);
  for (Component* c : components) Unlist(*c);
  for (Object* o : dead) o->MarkDead();
  // Off the hierarchy now; the memory goes at the end of the frame, so a hook
  // that destroyed its own object can still return safely.
  std::unique_ptr<SceneObject> owned;
  if (Transform* p = obj.transform().parent())
    owned = p->DetachChild(obj);
  else if (Scene* s = obj.scene())
    owned = s->DetachRoot(obj);
  if (owned) Bury(std::move(owned));
}

void Engine::DestroyNow(Component& comp) {
  if (comp.IsDead()) return;
  comp.MarkDestroyPending();
  if (comp._isBehaviour) {
    auto* b = static_cast<Behaviour*>(&comp);
    if (b->_live) {
      b->_live = false;
      Leave(*b);
      SafeCall(*b, "OnDisable", [&] { b->OnDisable(); });
    }
    Leave(*b);
    if (b->_created) SafeCall(*b, "OnDestroy", [&] { b->OnDestroy(); });
  }
  Unlist(comp);
  comp.MarkDead();
  // Searched only after the hooks, which may have changed the list. Ownership moves to the
  // graveyard, so the component outlives a hook that destroyed it.
  auto& list = comp.sceneObject()._components;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &comp) {
      Bury(std::move(*it));
      list.erase(it);
      break;
    }
}

void Engine::DeliverTrigger(Behaviour& b, Collider& other) {
  SafeCall(b, "OnTriggerEnter", [&] { b.OnTriggerEnter(other); });
}

void Engine::Bury(std::unique_ptr<Object> obj) { _graveyard.push_back(std::move(obj)); }

// Moves a root out of reach of LoadSceneNow, which empties only the active scene.
void Engine::KeepAlive(SceneObject& root) {
  Scene* s = root.scene();
  if (s == _keepAliveScene.get() || s == nullptr) return;
  auto owned = s->DetachRoot(root);
  if (owned) _keepAliveScene->AttachRoot(std::move(owned));
}

void Engine::EndOfFrame() {
  // Destruction may queue more destruction; drain until quiet.
  while (!_destroyQueue.empty()) {
    std::vector<Ref<Object>> batch;
    // Swapped out first, since the hooks run below may push onto _destroyQueue while the batch is
    // being walked.
    batch.swap(_destroyQueue);
    for (auto& r : batch)
      if (Object* o = r.Get()) DestroyImmediate(o);
  }
  if (!_pendingScene.empty()) {
    std::string name;
    // Emptied before loading, so a load requested by a hook during this one is kept for the next
    // frame.
    name.swap(_pendingScene);
    LoadSceneNow(name);
  }
  // After the scene load, so the old scene's objects are freed in this frame as well. Lists are
  // closed up only from here on, when no hook pass is walking them.
  _graveyard.clear();
  _liveIndex.Compact();
  _aliveIndex.Compact();
  if (_holes > 0) {
    size_t w = 0;
    for (size_t r = 0; r < _live.size(); ++r)
      if (Behaviour* b = _live[r]) {
        b->_slot = static_cast<int>(w);
        _live[w++] = b;
      }
    _live.resize(w);
    _holes = 0;
  }
  for (int h = 0; h < kFrameHooks; ++h)
    if (_hooks[h].holes > 0) CompactHookList(_hooks[h], h);
  RunPhase(FramePhase::EndOfFrame);
  if (Prefs::dirty()) Prefs::SaveInBackground();
}

bool Engine::LoadSceneNow(const std::string& name) {
  while (!_activeScene->roots().empty()) DestroyNow(*_activeScene->roots().back());
  _activeScene = std::make_unique<Scene>(name);
  // The result is held back so that listeners are told of the load even when building fails; the
  // new scene stays active either way.
  const bool ok = BuildSceneFromFile(name);
  Scenes::NotifyLoaded(name);
  return ok;
}

void Destroy(Object* object) { Engine::Current().Destroy(object); }
void DestroyImmediate(Object* object) { Engine::Current().DestroyImmediate(object); }

}  // namespace engine
