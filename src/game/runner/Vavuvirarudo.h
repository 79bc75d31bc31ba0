#pragma once
// One runner, the player's or an AI rival's: turns the triggers it meets into
// parts and buffs, and recomputes its speed, course and animation speed from
// the buff in force and the parts its body carries.

#include <memory>

#include "engine/Collider.h"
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
  bool hasFallen() const { return _fallen; }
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
  void ZoomHit(ZoomBuffTrigger* trigger);

  engine::Ref<Voyager> _mover;
  engine::Ref<RudderCompassBase> _compass;
  engine::Ref<body::VavuvirarudoCombiner> _combiner;
  float _baseSpeed = 8.0f;
  std::shared_ptr<ZoomBuff> _curBuff;
  std::shared_ptr<ZoomBuff> _buffIdle;
  float _buffDelay = 0.0f;
  std::shared_ptr<ZoomBuff> _delayBuffCache;
  engine::Ref<engine::Collider> _clder;
  bool _fallen = false;
};

}  // namespace runner
