#pragma once
// The level driver of the game scene: keeps the level number (preference
// "LV"), builds a level from the runners' group and the level layout
// templates, starts the race on the player's tap and advances the number when
// the player reaches the end. A fallen player restarts the same level after
// a short moment.

#include <any>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"

namespace runner {

class Vavuvirarudo;

class VavuvirarudoManager final : public engine::Behaviour {
 public:
  static VavuvirarudoManager* inst();

  std::shared_ptr<engine::Template> prefPlayers;
  std::vector<std::shared_ptr<engine::Template>> arrAllLvs;
  // Seconds between the player's fall and the restart of the same level.
  float restartDelayAfterFall = 1.5f;

  int gameLv() const { return _gameLv; }

  void InitGame();
  void OnGameStart();
  // Listener of the level's end on the global bus; the argument is ignored.
  void OnFrankEnd(const std::any& arg);
  void OnGamePass();
  // The player's finishing place: 1 + the rivals on the track ahead of it.
  int PlayerPlace() const;
  // Told by the fall logic when the player's runner falls off the track.
  void OnPlayerFell();
  // Stores `level` (1 or more) and rebuilds the race at it; on the settlement
  // screen the next button starts it. False for a level below 1.
  bool JumpToLevel(int level);

  const std::vector<engine::Ref<Vavuvirarudo>>& franks() const { return _arrFranks; }
  engine::SceneObject* players() const { return _objPlayers.Get(); }
  engine::SceneObject* level() const { return _objLv.Get(); }
  engine::Transform* levelRoot() const { return _objLv ? &_objLv->transform() : nullptr; }
  bool raceStarted() const { return _raceStarted; }
  bool levelEnded() const { return _levelEnded; }

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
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
};

}  // namespace runner
