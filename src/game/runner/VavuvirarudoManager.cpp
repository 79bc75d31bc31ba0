#include "game/runner/VavuvirarudoManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/Context.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Settings.h"
#include "engine/StaticBatch.h"
#include "engine/Time.h"
#include "game/app/Message.h"
#include "game/body/BuffData.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/body_effects/ReCalcCubeTexture.h"
#include "game/runner/Bursts.h"
#include "game/runner/CamFollower.h"
#include "game/runner/LevelGenerator.h"
#include "game/runner/LevelTuning.h"
#include "game/runner/LevelWindows.h"
#include "game/runner/RoadMaker.h"
#include "game/runner/RunnerMoments.h"
#include "game/runner/TargetCompass.h"
#include "game/runner/TrackRest.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoCfg.h"
#include "game/runner/VavuvirarudoPartDoor.h"
#include "game/runner/Voyager.h"
#include "game/runner/ZoomBuffTrigger.h"
#include "game/sound/SoundCache.h"

namespace runner {

namespace {
// The session's race manager and who is told of each race's end.
struct VavuvirarudoManagerState {
  engine::Ref<VavuvirarudoManager> live;
  VavuvirarudoManager::calleeRaceEnd raceEnded;
};
engine::Ref<VavuvirarudoManager>& Live() { return engine::Context::Current().Get<VavuvirarudoManagerState>().live; }
constexpr const char* kPrefLevel = "LV";
constexpr int kPreparedBursts = 18;
}  // namespace

VavuvirarudoManager* VavuvirarudoManager::inst() { return Live().Get(); }

VavuvirarudoManager::calleeRaceEnd& VavuvirarudoManager::calleeRaceEnded() {
  return engine::Context::Current().Get<VavuvirarudoManagerState>().raceEnded;
}

void VavuvirarudoManager::ReadSettings(engine::Settings& s) {
  s.Read("prefPlayers", prefPlayers);
  s.Read("arrAllLvs", arrAllLvs);
  s.Read("restartDelayAfterFall", restartDelayAfterFall);
  s.Read("generateAfterAuthored", generateAfterAuthored);
  s.Read("runnerSpacing", runnerSpacing);
  s.Read("leadMargin", leadMargin);
}

void VavuvirarudoManager::OnCreate() {
  Live() = this;
  if (engine::Engine::Exists())
    _frameStartHook = engine::Engine::Current().AddPhaseCallback(engine::FramePhase::FrameStart, [this] {
      if (!_buildPending) return;
      _buildPending = false;
      InitGame();
    });
  _gameLv = SaneLevel(engine::Prefs::GetInt(kPrefLevel, 1));
  app::Message::AddListener(app::MsgType::FRANK_FINAL, app::EventListener(this, &VavuvirarudoManager::OnFrankEnd));
}

void VavuvirarudoManager::OnDestroy() {
  if (_marginPending) SendRecord();
  if (_frameStartHook >= 0 && engine::Engine::Exists()) engine::Engine::Current().RemovePhaseCallback(_frameStartHook);
  _frameStartHook = -1;
  app::Message::RemoveListener(app::MsgType::FRANK_FINAL, app::EventListener(this, &VavuvirarudoManager::OnFrankEnd));
  if (Live().Get() == this) Live() = nullptr;
}

void VavuvirarudoManager::BuildNextFrame() {
  // Without the hook (no engine at creation) the level is built at once.
  if (_frameStartHook < 0) {
    InitGame();
    return;
  }
  _buildPending = true;
}

namespace {

// A track object stays as the level placed it when it carries nothing but
// renderers, colliders, the fitting of its box's texture (done before the
// batch is made) and the road maker that laid the segments out: doors,
// blocks that are knocked, movers and holds do not.
bool StaysPut(const engine::SceneObject& o) {
  return std::all_of(o.components().begin(), o.components().end(), [](const auto& c) {
    const engine::Component* p = c.get();
    return dynamic_cast<const engine::Renderer*>(p) || dynamic_cast<const engine::Collider*>(p) ||
           dynamic_cast<const body_effects::ReCalcCubeTexture*>(p) || dynamic_cast<const RoadMaker*>(p);
  });
}

// The track's props that stay put, drawn as one mesh per material. Their
// boxes' texture coordinates are fitted first: their own start would fit
// them only after the batch is made.
void BatchStaticTrack(engine::SceneObject& level) {
  for (body_effects::ReCalcCubeTexture* fit : level.GetComponentsInChildren<body_effects::ReCalcCubeTexture>())
    fit->Calculate();
  engine::StaticBatch::Combine(level, StaysPut);
}

}  // namespace

void VavuvirarudoManager::InitGame() {
  _buildPending = false;
  if (_marginPending) SendRecord();
  LevelWindows::CloseFail();
  _raceStarted = false;
  _levelEnded = false;
  _restartIn = -1.0f;
  _restartWhenClosed = false;
  _raceTime = 0;
  _raceClockOn = false;
  _runTime = 0;
  _leader = -1;
  _leadChanges = 0;
  _arrivals.clear();
  if (engine::SceneObject* old = _objPlayers.Get()) engine::Destroy(old);
  _objPlayers = nullptr;
  _arrFranks.clear();
  _arrivals.reserve(8);
  if (!prefPlayers) {
    engine::Log::Error("VavuvirarudoManager: no runners' group template (prefPlayers)");
  } else if (engine::SceneObject* group = engine::Instantiate(prefPlayers)) {
    _objPlayers = group;
    bool hasPlayer = false;
    for (Vavuvirarudo* r : group->GetComponentsInChildren<Vavuvirarudo>()) {
      _arrFranks.emplace_back(r);
      hasPlayer = hasPlayer || r->velTag == VelTags::PLAYER;
    }
    if (!hasPlayer)
      engine::Log::Error(fmt::format("VavuvirarudoManager: runners' group '{}' has no runner tagged PLAYER",
                                     prefPlayers->objectName()));
  }
  if (engine::SceneObject* old = _objLv.Get()) engine::Destroy(old);
  _objLv = nullptr;
  const int level = SaneLevel(_gameLv);
  if (generateAfterAuthored && !arrAllLvs.empty() && level > static_cast<int>(arrAllLvs.size())) {
    _objLv = LevelGenerator::Build(level);
  } else if (arrAllLvs.empty()) {
    engine::Log::Error("VavuvirarudoManager: no level template (arrAllLvs is empty)");
  } else {
    const int n = static_cast<int>(arrAllLvs.size());
    // Levels cycle through the templates; a stored number below 1 counts as 1.
    const int index = (level - 1) % n;
    const auto& tpl = arrAllLvs[static_cast<size_t>(index)];
    if (!tpl)
      engine::Log::Error(fmt::format("VavuvirarudoManager: level template {} of arrAllLvs is missing", index));
    else
      _objLv = engine::Instantiate(tpl);
  }
  if (_objLv) BatchStaticTrack(*_objLv);
  // The track runs from the runners' start line to the end trigger.
  _startZ = 0;
  _endZ = 1;
  if (_objPlayers) _startZ = _objPlayers->transform().position().z;
  if (_objLv)
    for (EndTrigger* e : _objLv->GetComponentsInChildren<EndTrigger>()) _endZ = e->transform().position().z;
  if (_endZ - _startZ < 1) _endZ = _startZ + 1;
  PrebuildRunnersParts();
  if (_objLv) TrackRest::Apply(*_objLv, _arrFranks);
  // Made with the level (and going with it), so a fall mid-race makes no object.
  _fallMarker = _objLv ? engine::SceneObject::Create("FallMarker", levelRoot()) : nullptr;
  // Enough bursts for the race's busiest second (five runners changing parts
  // and splashing at once) and the swimmers' trails, made now so the race
  // itself makes none.
  Bursts::Prepare(levelRoot(), kPreparedBursts);
  ApplyTuning();
  // Every look the level holds, shown or hidden (parts not yet worn, doors'
  // fades), is drawn once unseen in the next frame, so the race draws none
  // for the first time.
  engine::WarmDrawStates();
  LevelWindows::OpenGaming();
  sound::SoundCache::PlayRaceMusic();
}

void VavuvirarudoManager::OnGameStart() {
  if (!_raceStarted && !_levelEnded) _raceClockOn = true;
  _raceStarted = true;
  sound::SoundCache::PlayTapStart();
  for (auto& r : _arrFranks)
    if (r) r->RunOff();
}

void VavuvirarudoManager::OnFrankEnd(const std::any&) {
  // A level counts once, however often the player's runner enters the end.
  if (_levelEnded) return;
  _levelEnded = true;
  _restartIn = -1.0f;
  EndRecord(true);
  LevelWindows::CloseGaming();
  LevelWindows::OpenSettle();
  const int place = playerPlace();
  sound::SoundCache::PlayFinish(place);
  if (CamFollower* cam = CamFollower::inst()) cam->StartFinishMove();
  if (place == 1) ThrowConfetti();
  OnGamePass();
}

void VavuvirarudoManager::ThrowConfetti() {
  const Vavuvirarudo* p = player();
  if (!p) return;
  // From both sides of the track just ahead, and from the middle a little further on.
  const engine::Vector3 at = p->transform().position();
  for (const engine::Vector3& off :
       {engine::Vector3(-3.6f, 0.3f, 3.0f), engine::Vector3(3.6f, 0.3f, 3.0f), engine::Vector3(0.0f, 0.3f, 7.0f)}) {
    BurstRecipe recipe = Bursts::Confetti();
    // The side bursts lean in over the track.
    recipe.up = engine::Vector3(-off.x * 0.08f, 1.0f, 0.0f);
    Bursts::Spawn(recipe, at + off, levelRoot());
  }
}

void VavuvirarudoManager::OnGamePass() {
  // The number stops at the top of its range instead of running over.
  _gameLv = std::min(SaneLevel(_gameLv), kMaxLevel - 1) + 1;
  engine::Prefs::SetInt(kPrefLevel, _gameLv);
}

int VavuvirarudoManager::SaneLevel(int stored) {
  if (stored >= 1 && stored <= kMaxLevel) return stored;
  const int sane = stored < 1 ? 1 : kMaxLevel;
  engine::Log::Warning(
      fmt::format("VavuvirarudoManager: stored level {} is outside 1..{}, level {} is used", stored, kMaxLevel, sane));
  return sane;
}

void VavuvirarudoManager::OnPlayerFell() {
  if (_levelEnded || _restartIn >= 0 || _restartWhenClosed || _buildPending) return;
  // Only the runner of the race in play counts: the one of a level just
  // replaced may still meet a trigger before it goes.
  const Vavuvirarudo* p = player();
  if (!p || !p->hasFallen()) return;
  EndRecord(false);
  _restartIn = restartDelayAfterFall;
}

void VavuvirarudoManager::RetryLevel() {
  if (_lastRecord.level >= 1) {
    _gameLv = SaneLevel(_lastRecord.level);
    engine::Prefs::SetInt(kPrefLevel, _gameLv);
  }
  _restartIn = -1.0f;
  if (!LevelWindows::gamingClosed()) {
    LevelWindows::CloseGaming();
    _restartWhenClosed = true;
    return;
  }
  BuildNextFrame();
}

void VavuvirarudoManager::OnRunnerArrived(const Vavuvirarudo& runner) {
  if (!_raceStarted || runner.hasFallen()) return;
  if (ArrivalOf(&runner)) return;
  _arrivals.emplace_back(&runner, _runTime);
  if (_marginPending && runner.velTag != VelTags::PLAYER) {
    _lastRecord.hasMargin = true;
    _lastRecord.margin = _runTime - _lastRecord.seconds;
    SendRecord();
  }
}

const float* VavuvirarudoManager::ArrivalOf(const Vavuvirarudo* runner) const {
  for (const auto& [r, time] : _arrivals)
    if (r == runner) return &time;
  return nullptr;
}

const Vavuvirarudo* VavuvirarudoManager::player() const {
  for (auto& r : _arrFranks)
    if (r && r->velTag == VelTags::PLAYER) return r.Get();
  return nullptr;
}

RaceEntry VavuvirarudoManager::EntryOf(size_t runner) const {
  RaceEntry e;
  if (const Vavuvirarudo* v = _arrFranks[runner].Get()) {
    const float* arrival = ArrivalOf(v);
    e.finished = arrival != nullptr;
    e.finishTime = arrival ? *arrival : 0;
    e.fallen = v->hasFallen();
    e.progress = v->transform().position().z - _startZ;
  } else {
    e.fallen = true;
  }
  return e;
}

std::vector<int> VavuvirarudoManager::Standings() const {
  std::vector<RaceEntry> entries;
  for (size_t i = 0; i < _arrFranks.size(); ++i) entries.push_back(EntryOf(i));
  return RankRunners(entries);
}

int VavuvirarudoManager::playerPlace() const {
  // The race view asks every frame: counting the runners ahead gives the
  // player's place of the full ranking without building it.
  for (size_t i = 0; i < _arrFranks.size(); ++i) {
    if (!_arrFranks[i] || _arrFranks[i]->velTag != VelTags::PLAYER) continue;
    const RaceEntry player = EntryOf(i);
    int place = 1;
    for (size_t j = 0; j < _arrFranks.size(); ++j)
      if (j != i && RanksAhead(EntryOf(j), player)) ++place;
    return place;
  }
  return 0;
}

float VavuvirarudoManager::Progress(const Vavuvirarudo& runner) const {
  if (ArrivalOf(&runner)) return 1.0f;
  return engine::Math::Clamp01((runner.transform().position().z - _startZ) / (_endZ - _startZ));
}

RaceRecord VavuvirarudoManager::MakeRecord(bool finished) const {
  RaceRecord rec;
  rec.level = _gameLv;
  rec.finished = finished;
  rec.seconds = _raceTime;
  rec.runners = static_cast<int>(_arrFranks.size());
  rec.leadChanges = _leadChanges;
  rec.place = finished ? playerPlace() : 0;
  // Door rows counted from 1 along the track, side-by-side doors sharing one number.
  std::vector<float> rowZ;
  if (_objLv)
    for (VavuvirarudoPartDoor* d : _objLv->GetComponentsInChildren<VavuvirarudoPartDoor>())
      rowZ.push_back(d->transform().position().z);
  std::sort(rowZ.begin(), rowZ.end());
  auto rowOf = [&rowZ](float z) {
    int row = 0;
    float last = -1e9f;
    for (float r : rowZ) {
      if (r - last > 1.0f) ++row;
      last = r;
      if (std::abs(r - z) <= 1.0f) return row;
    }
    return 0;
  };
  for (auto& r : _arrFranks) {
    if (!r) continue;
    if (r->velTag == VelTags::PLAYER) {
      rec.playerFalls += r->hasFallen();
      if (r->hasFallen()) rec.needed = r->fallNeeded();
      for (const auto& t : r->partsTaken()) rec.parts.push_back({t.part, t.door ? rowOf(t.door->position().z) : 0});
    } else {
      rec.aiFalls += r->hasFallen();
    }
  }
  return rec;
}

void VavuvirarudoManager::EndRecord(bool finished) {
  _raceClockOn = false;
  _lastRecord = MakeRecord(finished);
  _marginPending = false;
  if (finished) {
    // Behind the winner, level with a rival, or ahead and waiting for the next finisher.
    const Vavuvirarudo* p = player();
    float best = INFINITY;
    for (const auto& [r, time] : _arrivals)
      if (r != p) best = std::min(best, time);
    if (std::isfinite(best)) {
      _lastRecord.hasMargin = true;
      _lastRecord.margin = std::min(best - _lastRecord.seconds, 0.0f);
    } else {
      _marginPending = true;
    }
  }
  if (!_marginPending) SendRecord();
}

void VavuvirarudoManager::SendRecord() {
  if (_marginPending) {
    _marginPending = false;
    // The race ends before the next finisher arrives: the soonest arrival
    // among the rivals still racing, at their speed now.
    float soonest = INFINITY;
    for (auto& ref : _arrFranks) {
      const Vavuvirarudo* r = ref.Get();
      if (!r || r->velTag == VelTags::PLAYER || r->hasFallen() || ArrivalOf(r) || !r->mover()) continue;
      const float ahead = _endZ - r->transform().position().z;
      const float along = r->compass() ? r->compass()->direction().z : 1.0f;
      const float speed = std::max(r->mover()->speed * along, 0.5f);
      soonest = std::min(soonest, std::max(ahead, 0.0f) / speed);
    }
    if (std::isfinite(soonest)) {
      _lastRecord.hasMargin = true;
      _lastRecord.margin = _runTime - _lastRecord.seconds + soonest;
    }
  }
  if (const calleeRaceEnd& told = calleeRaceEnded()) told(_lastRecord);
}

void VavuvirarudoManager::TrackLead() {
  // The runner furthest along takes the lead once it is clearly ahead of the
  // leader (or the leader is out of the race).
  int front = -1;
  float frontZ = -INFINITY;
  for (size_t i = 0; i < _arrFranks.size(); ++i) {
    const Vavuvirarudo* r = _arrFranks[i].Get();
    if (!r || r->hasFallen()) continue;
    const float z = ArrivalOf(r) ? INFINITY : r->transform().position().z;
    if (z > frontZ) {
      frontZ = z;
      front = static_cast<int>(i);
    }
  }
  if (front < 0 || front == _leader) return;
  const Vavuvirarudo* leader = _leader >= 0 ? _arrFranks[static_cast<size_t>(_leader)].Get() : nullptr;
  if (leader && !leader->hasFallen()) {
    const float leaderZ = ArrivalOf(leader) ? INFINITY : leader->transform().position().z;
    if (std::isinf(leaderZ) || frontZ < leaderZ + leadMargin) return;
  } else if (!leader && frontZ < _startZ + leadMargin) {
    return;
  }
  // The first runner to break away takes the lead; only a change after that counts.
  if (_leader >= 0) ++_leadChanges;
  _leader = front;
}

// Every runner gets the parts the level's doors can give built now, hidden, so
// taking a door mid-race only swaps objects (no template build, no allocation).
void VavuvirarudoManager::PrebuildRunnersParts() {
  if (!_objLv) return;
  std::vector<body::MergePartName> names;
  for (PartBuffTrigger* door : _objLv->GetComponentsInChildren<PartBuffTrigger>(true))
    if (door->buffData && std::find(names.begin(), names.end(), door->buffData->namePart) == names.end())
      names.push_back(door->buffData->namePart);
  for (auto& ref : _arrFranks)
    if (Vavuvirarudo* r = ref.Get())
      if (body::VavuvirarudoCombiner* c = r->combiner())
        for (body::MergePartName n : names) {
          c->PrebuildPart(VavuvirarudoCfg::PartTemplate(n));
          // The colour of the part's pop is worked out now too.
          if (engine::Transform* part = c->transform().Find(body::PartNameText(n)))
            (void)RunnerMoments::PartColour(part->sceneObject());
        }
}

void VavuvirarudoManager::ApplyTuning() {
  LevelTuning* tuning = _objLv ? _objLv->GetComponentInChildren<LevelTuning>() : nullptr;
  _pace = tuning ? tuning->pace : PaceTuning{};
  if (!tuning) return;
  for (auto& r : _arrFranks) {
    if (!r || r->velTag != VelTags::AI) continue;
    const float spread = tuning->aiSpeedSpread;
    const float vary = spread > 0 ? 1.0f + engine::Random::Range(-spread, spread) : 1.0f;
    r->SetBaseSpeed(r->baseSpeed() * tuning->aiSpeedScale * vary);
    if (tuning->aiHeadStart > 0) {
      engine::Vector3 p = r->transform().position();
      p.z += tuning->aiHeadStart * engine::Random::Range(0.3f, 1.0f);
      r->transform().SetPosition(p);
    }
    if (auto* c = r->sceneObject().GetComponent<AIAutoDoorCompass>()) c->skill = tuning->aiSkill;
  }
}

void VavuvirarudoManager::OnLateUpdate() {
  if (!_raceStarted) return;
  KeepRunnersApart();
  PaceRunners();
}

void VavuvirarudoManager::PaceRunners() {
  if (_pace.catchUp <= 0 && _pace.easeAhead <= 0) return;
  const Vavuvirarudo* p = player();
  if (!p) return;
  // A fallen player is no longer a mark to race against: the pack settles back to its own pace.
  const bool mark = !p->hasFallen();
  if (mark) _paceZ = p->transform().position().z;
  const float dt = engine::Time::deltaTime();
  for (auto& ref : _arrFranks) {
    Vavuvirarudo* r = ref.Get();
    if (!r || r->velTag != VelTags::AI || r->hasFallen()) continue;
    const float target = mark ? PaceTarget(_pace, _paceZ - r->transform().position().z) : 1.0f;
    r->SetPace(PaceStep(_pace, r->pace(), target, dt));
  }
}

void VavuvirarudoManager::KeepRunnersApart() {
  // Runners are solid to each other: two that come too close are pushed
  // apart sideways, so the one behind moves round the one ahead instead of
  // through it.
  const float gap = runnerSpacing;
  for (size_t i = 0; i < _arrFranks.size(); ++i)
    for (size_t j = i + 1; j < _arrFranks.size(); ++j) {
      Vavuvirarudo* a = _arrFranks[i].Get();
      Vavuvirarudo* b = _arrFranks[j].Get();
      if (!a || !b || a->hasFallen() || b->hasFallen()) continue;
      engine::Vector3 pa = a->transform().position(), pb = b->transform().position();
      const float dx = pb.x - pa.x;
      if (std::abs(pb.z - pa.z) >= gap || std::abs(pb.y - pa.y) >= 1.8f || std::abs(dx) >= gap) continue;
      // Side by side at the same x: the earlier runner of the group gives way to the left.
      const float side = dx > 0 ? 1.0f : dx < 0 ? -1.0f : 1.0f;
      // The player's runner keeps the line its player steers: an AI runner
      // goes round it alone, so the pack never shoves the player into a door.
      const float push = gap - std::abs(dx);
      const bool aFirm = a->velTag == VelTags::PLAYER, bFirm = b->velTag == VelTags::PLAYER;
      const float shareA = aFirm == bFirm ? 0.5f : aFirm ? 0.0f : 1.0f;
      pa.x -= side * push * shareA;
      pb.x += side * push * (1.0f - shareA);
      a->transform().SetPosition(pa);
      b->transform().SetPosition(pb);
      if (HorizonClamp* c = HorizonClamp::inst()) {
        c->Clamp(a->transform());
        c->Clamp(b->transform());
      }
    }
}

bool VavuvirarudoManager::JumpToLevel(int level) {
  if (level < 1) return false;
  _gameLv = level;
  engine::Prefs::SetInt(kPrefLevel, _gameLv);
  _restartIn = -1.0f;
  // On the settlement screen its next button builds the stored level;
  // otherwise the same way as after a fall: the gaming screen closes, then the level is built.
  if (LevelWindows::settleOpen()) return true;
  LevelWindows::CloseGaming();
  _restartWhenClosed = true;
  return true;
}

void VavuvirarudoManager::OnUpdate() {
  if (_raceStarted) _runTime += engine::Time::deltaTime();
  if (_raceClockOn) {
    _raceTime += engine::Time::deltaTime();
    TrackLead();
  }
  if (_marginPending) {
    // No rival left to arrive: the win has no margin to tell.
    bool racing = false;
    for (auto& ref : _arrFranks)
      if (const Vavuvirarudo* r = ref.Get(); r && r->velTag != VelTags::PLAYER && !r->hasFallen() && !ArrivalOf(r))
        racing = true;
    if (!racing) SendRecord();
  }
  if (_restartWhenClosed) {
    // The gaming screen opens afresh (level caption, "tap to start") once its close is over.
    if (!LevelWindows::gamingClosed()) return;
    _restartWhenClosed = false;
    BuildNextFrame();
    return;
  }
  if (_restartIn < 0) return;
  _restartIn -= engine::Time::deltaTime();
  if (_restartIn > 0) return;
  _restartIn = -1.0f;
  LevelWindows::CloseGaming();
  // The fall has played out: the fail panel tells what the section needed, and its retry replays the level.
  if (LevelWindows::OpenFail()) return;
  engine::Log::Info(fmt::format("VavuvirarudoManager: the player fell, level {} restarts", _gameLv));
  _restartWhenClosed = true;
}

}  // namespace runner
