#pragma once
// One runner, the player's or an AI rival's: turns the triggers it meets into
// parts and buffs, and recomputes its speed, course and animation speed from
// the buff in force and the parts its body carries.

#include <memory>
#include <vector>

#include "engine/Collider.h"
#include "engine/SceneObject.h"
#include "game/body/MergePartName.h"
#include "game/runner/BuffData.h"
#include "game/runner/VelTagger.h"

namespace body {
class VavuvirarudoCombiner;
}

namespace runner {

class Voyager;
class RudderCompassBase;
class PartBuffTrigger;
class ZoomBuffTrigger;

class Vavuvirarudo final : public VelTagger {
 public:
  // Switches the collider on: from now on triggers reach the runner.
  void RunOff();
  void ChangeBuff(std::shared_ptr<ZoomBuff> buff);
  void ChangePart(body::MergePartName name);
  // Re-evaluation after every buff change and every added part.
  void ValidateBuff();
  // The plain human body: every part object under the combiner's root is
  // deactivated and the four human parts are added. A runner whose body
  // holds no parts yet gets it at its first start step.
  void ResetBody();

  const std::shared_ptr<ZoomBuff>& curBuff() const { return _curBuff; }
  float baseSpeed() const { return _baseSpeed; }
  // A level's tuning sets it before the race; the speed in force follows at once.
  void SetBaseSpeed(float speed) {
    _baseSpeed = speed;
    ValidateBuff();
  }
  // A factor on the speed in force, whatever the buff (the AI's race pace); 1 by default.
  void SetPace(float factor);
  float pace() const { return _pace; }
  bool hasFallen() const { return _fallen; }
  // After a fall: the parts that would have carried the runner over.
  const std::vector<body::MergePartName>& fallNeeded() const { return _fallNeeded; }
  // Every part a door gave this runner, in the order taken, with the door.
  struct TakenPart {
    body::MergePartName part;
    engine::Ref<engine::Transform> door;
  };
  const std::vector<TakenPart>& partsTaken() const { return _partsTaken; }
  body::VavuvirarudoCombiner* combiner() const { return _combiner.Get(); }
  Voyager* mover() const { return _mover.Get(); }
  RudderCompassBase* compass() const { return _compass.Get(); }
  engine::Collider* collider() const { return _clder.Get(); }

  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  const SpeedBuff* BestMatchBonus(const std::vector<body::MergePartName>& arrBestMatch) const;
  void PartHit(PartBuffTrigger* trigger);
  // True when a door beside `door` (same parent, same place along the track) already gave a part.
  bool RowTaken(const engine::Transform& door) const;
  void ZoomHit(ZoomBuffTrigger* trigger);

  engine::Ref<Voyager> _mover;
  engine::Ref<RudderCompassBase> _compass;
  engine::Ref<body::VavuvirarudoCombiner> _combiner;
  float _baseSpeed = 8.0f;
  float _pace = 1.0f;
  // The speed of the buff in force before the pace.
  float _buffSpeed = 0.0f;
  std::shared_ptr<ZoomBuff> _curBuff;
  std::shared_ptr<ZoomBuff> _buffIdle;
  float _buffDelay = 0.0f;
  std::shared_ptr<ZoomBuff> _delayBuffCache;
  engine::Ref<engine::Collider> _clder;
  bool _fallen = false;
  std::vector<body::MergePartName> _fallNeeded;
  std::vector<TakenPart> _partsTaken;
};

}  // namespace runner
