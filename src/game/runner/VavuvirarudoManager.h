#pragma once
// The level driver of the game scene: keeps the level number (preference
// "LV"), builds a level from the runners' group and the level layout
// templates, starts the race on the player's tap and advances the number when
// the player reaches the end. It times the race, ranks the runners, keeps
// them from running through each other and writes the record of each race.
// A fallen player's fall plays out for a moment, then the fail panel says
// what the section needed and its retry replays the same level.

#include <any>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "game/runner/RacePace.h"
#include "game/runner/RaceStandings.h"

namespace runner {

class Vavuvirarudo;

class VavuvirarudoManager final : public engine::Behaviour {
 public:
  static VavuvirarudoManager* inst();

  // Stored level numbers are kept within 1..kMaxLevel.
  static constexpr int kMaxLevel = 9999;
  // Told of every race of the player when it ends (arrival or fall); set for the session.
  using calleeRaceEnd = std::function<void(const RaceRecord&)>;
  static calleeRaceEnd& calleeRaceEnded();

  std::shared_ptr<engine::Template> prefPlayers;
  std::vector<std::shared_ptr<engine::Template>> arrAllLvs;
  // Levels beyond the templates are generated from their number instead of
  // cycling back through the templates.
  bool generateAfterAuthored = false;
  // Seconds between the player's fall and the fail panel (or, in a game
  // without one, the restart of the same level).
  float restartDelayAfterFall = 1.5f;
  // Runners closer than this (world units, side to side and along the track) push each other apart.
  float runnerSpacing = 0.8f;
  // How far (world units along the track) a runner must get ahead of the
  // leader to take the lead, so two runners side by side do not swap it every frame.
  float leadMargin = 1.0f;

  int gameLv() const { return _gameLv; }

  void InitGame();
  // InitGame at the start of the next frame. Objects made then are started
  // before that frame is drawn, so the new level never shows a frame
  // unprepared (stretched track textures, blank doors); the settlement's
  // next, the fail panel's retry and a jump build this way.
  void BuildNextFrame();
  bool buildPending() const { return _buildPending; }
  void OnGameStart();
  // Listener of the level's end on the global bus; the argument is ignored.
  void OnFrankEnd(const std::any& arg);
  void OnGamePass();
  // Told by the fall logic when the player's runner falls off the track.
  void OnPlayerFell();
  // Stores `level` (1 or more) and rebuilds the race at it; on the settlement
  // screen the next button starts it. False for a level below 1.
  bool JumpToLevel(int level);
  // Replays the level of the last race (the settlement screen's and the fail
  // panel's retry); an open gaming screen closes first.
  void RetryLevel();
  // A runner reached the end; the first arrival of each runner counts.
  void OnRunnerArrived(const Vavuvirarudo& runner);

  // Seconds since the start tap; stops when the player arrives or falls.
  float raceTime() const { return _raceTime; }
  // The place of every runner of franks() right now, in the same order.
  std::vector<int> Standings() const;
  // The player's place right now (0 without a player).
  int playerPlace() const;
  // How far along the track a runner is, 0 at the start line to 1 at the end.
  float Progress(const Vavuvirarudo& runner) const;
  const Vavuvirarudo* player() const;
  // The record of the last race that ended; level 0 before the first.
  const RaceRecord& lastRecord() const { return _lastRecord; }

  const std::vector<engine::Ref<Vavuvirarudo>>& franks() const { return _arrFranks; }
  engine::SceneObject* players() const { return _objPlayers.Get(); }
  engine::SceneObject* level() const { return _objLv.Get(); }
  engine::Transform* levelRoot() const { return _objLv ? &_objLv->transform() : nullptr; }
  // An empty object of the level, where the player's camera holds once the player's runner falls.
  engine::SceneObject* fallMarker() const { return _fallMarker.Get(); }
  bool raceStarted() const { return _raceStarted; }
  bool levelEnded() const { return _levelEnded; }

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  // What the ranking needs to know of runner `runner` of the group.
  RaceEntry EntryOf(size_t runner) const;

  engine::Ref<engine::SceneObject> _objPlayers;
  engine::Ref<engine::SceneObject> _objLv;
  std::vector<engine::Ref<Vavuvirarudo>> _arrFranks;
  int _gameLv = 1;
  bool _raceStarted = false;
  bool _levelEnded = false;
  // Seconds left until the restart after a fall; below 0 when none is due.
  float _restartIn = -1.0f;
  // The gaming screen is closing for a restart; the level is rebuilt once it is closed.
  bool _restartWhenClosed = false;
  bool _buildPending = false;
  // The frame-start hook that runs a pending build (-1 while there is none).
  int _frameStartHook = -1;
  float _raceTime = 0;
  bool _raceClockOn = false;
  // Seconds since the start tap, running on after the player's end for the rivals' arrivals.
  float _runTime = 0;
  // The runner of the group in the lead (-1 before anyone has one) and the changes of it so far.
  int _leader = -1;
  int _leadChanges = 0;
  // The pace of the level (none until a level with tuning is built).
  PaceTuning _pace;
  // The last player position along the track the pace went by.
  float _paceZ = 0;
  // The player won and the record waits for the next finisher to know its margin.
  bool _marginPending = false;
  // Race times of the runners that have arrived, in arriving order (a list
  // kept from race to race, so an arrival allocates nothing).
  std::vector<std::pair<const Vavuvirarudo*, float>> _arrivals;
  engine::Ref<engine::SceneObject> _fallMarker;
  const float* ArrivalOf(const Vavuvirarudo* runner) const;
  float _startZ = 0, _endZ = 1;
  RaceRecord _lastRecord;

  RaceRecord MakeRecord(bool finished) const;
  void EndRecord(bool finished);
  // Hands the last record to the listener; a margin still pending is worked
  // out from the rivals' distance to the end and their speed.
  void SendRecord();
  void TrackLead();
  void ApplyTuning();
  // Confetti thrown up round the player's runner when it wins the race.
  void ThrowConfetti();
  void PrebuildRunnersParts();
  void KeepRunnersApart();
  // Every AI runner's speed follows its distance to the player.
  void PaceRunners();
  // A stored number outside 1..kMaxLevel, brought back into it with a log line.
  static int SaneLevel(int stored);
};

}  // namespace runner
