#include "game/runner/Vavuvirarudo.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "game/body/MergePartBase.h"
#include "game/body/VavuvirarudoCombiner.h"
#include "game/runner/CamFollower.h"
#include "game/runner/Compass.h"
#include "game/runner/PartBuffTrigger.h"
#include "game/runner/RunnerMoments.h"
#include "game/runner/VavuvirarudoCfg.h"
#include "game/runner/Voyager.h"
#include "game/runner/ZoomBuffTrigger.h"
#include "game/sound/SoundCache.h"

namespace runner {

using body::BodyAnmType;
using body::MergePartName;

namespace {
// Doors closer than this along the track belong to one row.
constexpr float kRowDepth = 1.0f;
}  // namespace

void Vavuvirarudo::ReadSettings(engine::Settings& s) {
  VelTagger::ReadSettings(s);
  s.Read("_combiner", _combiner);
  s.Read("_baseSpeed", _baseSpeed);
  s.Read("_buffIdle", _buffIdle);
}

void Vavuvirarudo::OnCreate() {
  VelTagger::OnCreate();
  _partsTaken.reserve(32);  // more doors than a race has rows, so taking one never allocates
  _fallNeeded.reserve(8);   // more parts than a section suits, so a fall allocates nothing
  engine::SceneObject& o = sceneObject();
  _mover = o.GetComponent<Voyager>();
  _compass = o.GetComponent<RudderCompassBase>();
  _clder = o.GetComponent<engine::Collider>();
  if (_clder) _clder->SetEnabled(false);
  // The gravity of a fall, off until one comes (a fall mid-race then adds nothing).
  if (!o.GetComponent<FallingDown>()) o.AddComponent<FallingDown>()->SetEnabled(false);
  if (!_mover || !_compass || !_clder || !_combiner)
    engine::Log::Error(fmt::format("Vavuvirarudo: runner '{}' lacks its {}", transform().Path(),
                                   !_mover     ? "mover (Voyager)"
                                   : !_compass ? "compass"
                                   : !_clder   ? "collider"
                                               : "body (_combiner)"));
  if (velTag == VelTags::PLAYER)
    if (CamFollower* cam = CamFollower::inst()) cam->player = transform();
}

void Vavuvirarudo::OnStart() {
  if (!_buffIdle)
    engine::Log::Error(fmt::format("Vavuvirarudo: runner '{}' has no idle buff (_buffIdle)", transform().Path()));
  // Must come before the idle buff is applied: ResetBody does not re-evaluate anything itself, and
  // the evaluation in ChangeBuff looks at the parts for a bonus.
  if (body::VavuvirarudoCombiner* c = _combiner.Get(); c && !c->body && !c->legs && !c->arms && !c->head) ResetBody();
  ChangeBuff(_buffIdle);
}

void Vavuvirarudo::RunOff() {
  if (_clder) _clder->SetEnabled(true);
}

// The buff is taken by value because OnUpdate passes _delayBuffCache, which this method
// overwrites; a reference would change under it.
void Vavuvirarudo::ChangeBuff(std::shared_ptr<ZoomBuff> buff) {
  _curBuff = std::move(buff);
  ValidateBuff();
  if (auto joint = std::dynamic_pointer_cast<JointZoomBuff>(_curBuff)) {
    _buffDelay = joint->delay;
    _delayBuffCache = joint->tailBuff;
  } else {
    // A pending follow-up is dropped; the countdown is left to run out.
    _delayBuffCache = nullptr;
  }
}

void Vavuvirarudo::OnUpdate() {
  // Zero or less means no countdown is running, so a joint buff needs a delay above 0 for its tail
  // to follow.
  if (_buffDelay <= 0) return;
  _buffDelay -= engine::Time::deltaTime();
  // Happens once per countdown, since the next frame returns above. A tail that is itself a joint
  // buff starts a new countdown, so buffs can be chained.
  if (_buffDelay <= 0 && _delayBuffCache) ChangeBuff(_delayBuffCache);
}

void Vavuvirarudo::ValidateBuff() {
  // Without a buff in force there is nothing to evaluate (reported at start).
  if (!_curBuff) return;
  body::VavuvirarudoCombiner* body = _combiner.Get();
  if (body) body->typeAnm = _curBuff->typeBodyAnm;
  Voyager* mover = _mover.Get();
  float speed = SpeedBuff::CalBuffValue(*_curBuff, _baseSpeed);
  if (_curBuff->direction != engine::Vector3(0, 0, 0))
    if (RudderCompassBase* c = _compass.Get()) c->FullRudder(_curBuff->direction);
  if (const SpeedBuff* bonus = BestMatchBonus(_curBuff->arrBestMatch)) {
    speed += SpeedBuff::CalBuffValue(*bonus, _baseSpeed);
    if (body) body->ChangeAnmSpeed(body->typeAnm == BodyAnmType::CLAMB ? 4.0f : 1.5f);
  } else if (body) {
    body->ChangeAnmSpeed(1.0f);
  }
  _buffSpeed = speed;
  if (mover) mover->speed = speed * _pace;
  if (body && velTag == VelTags::PLAYER) sound::SoundCache::SetMotion(static_cast<sound::Motion>(body->typeAnm));
}

void Vavuvirarudo::SetPace(float factor) {
  _pace = factor;
  if (Voyager* mover = _mover.Get(); mover && _curBuff) mover->speed = _buffSpeed * _pace;
}

const SpeedBuff* Vavuvirarudo::BestMatchBonus(const std::vector<MergePartName>& arrBestMatch) const {
  body::VavuvirarudoCombiner* body = _combiner.Get();
  return body ? body->FetchBestMatchPartBuff(arrBestMatch) : nullptr;
}

void Vavuvirarudo::ChangePart(MergePartName name) {
  if (body::VavuvirarudoCombiner* body = _combiner.Get()) body->AddPart(VavuvirarudoCfg::PartTemplate(name));
  if (RunnerMoments* moments = sceneObject().GetComponent<RunnerMoments>()) moments->OnPartChanged(name);
  if (velTag == VelTags::PLAYER) sound::SoundCache::PlayPartPop();
  ValidateBuff();
}

void Vavuvirarudo::ResetBody() {
  body::VavuvirarudoCombiner* body = _combiner.Get();
  if (!body) return;
  for (auto& child : body->transform().children()) child->SetActive(false);
  for (MergePartName n :
       {MergePartName::Human_Body, MergePartName::Human_Legs, MergePartName::Human_Arms, MergePartName::Human_Head})
    body->AddPart(VavuvirarudoCfg::PartTemplate(n));
}

void Vavuvirarudo::OnTriggerEnter(engine::Collider& other) {
  VelTags tag;
  // Objects whose tag is not a known VelTags text are ignored. The handlers below accept null, in
  // case a tagged object lacks its trigger component.
  if (!VelTagFromText(other.sceneObject().tag, tag)) return;
  if (tag == VelTags::PART_BUFF)
    PartHit(other.sceneObject().GetComponent<PartBuffTrigger>());
  else if (tag == VelTags::ZOOM_BUFF)
    ZoomHit(other.sceneObject().GetComponent<ZoomBuffTrigger>());
}

bool Vavuvirarudo::RowTaken(const engine::Transform& door) const {
  // Doors stand side by side in rows; running along the gap between two of
  // them touches both, but a runner goes through one door of a row only.
  for (const TakenPart& t : _partsTaken) {
    const engine::Transform* other = t.door.Get();
    // With one door taken at z 40, a sibling at 40.4 is refused, while one at 41 counts as the
    // next row because the limit itself is excluded. Touching the same door again is refused too,
    // and a door that no longer exists is skipped.
    if (other && other->parent() == door.parent() && std::abs(other->position().z - door.position().z) < kRowDepth)
      return true;
  }
  return false;
}

void Vavuvirarudo::PartHit(PartBuffTrigger* trigger) {
  if (!trigger || RowTaken(trigger->transform())) return;
  // A door without part data gives nothing (the door reported it at start).
  if (trigger->buffData) {
    if (velTag == VelTags::PLAYER) sound::SoundCache::PlayDoor(body::PartNameText(trigger->buffData->namePart));
    // Only doors that gave a part are recorded, so one without data leaves its row open for the
    // door beside it.
    _partsTaken.push_back({trigger->buffData->namePart, trigger->transform()});
    ChangePart(trigger->buffData->namePart);
  }
  if (velTag == VelTags::PLAYER) trigger->OnHit();
}

void Vavuvirarudo::ZoomHit(ZoomBuffTrigger* trigger) {
  if (!trigger) return;
  // A trigger without its buff keeps the one in force (it reported that at start).
  if (trigger->buffZoom) ChangeBuff(trigger->buffZoom);
  trigger->FixPos(transform());
  if (Voyager* m = _mover.Get()) m->lockFacing = trigger->isMoveUp;
  if (RudderCompassBase* c = _compass.Get()) {
    c->lockDirection = trigger->lockDirection;
    c->isMoveUp = trigger->isMoveUp;
  }
  if (!dynamic_cast<FallZoomBuffTrigger*>(trigger)) return;
  static const std::vector<MergePartName> kNone;
  const auto& best = trigger->buffZoom ? trigger->buffZoom->arrBestMatch : kNone;
  if (BestMatchBonus(best)) return;
  _fallen = true;
  _fallNeeded.assign(best.begin(), best.end());
  FallZoomBuffTrigger::MakeFall(sceneObject());
  if (body::VavuvirarudoCombiner* body = _combiner.Get()) body->typeAnm = BodyAnmType::RUN;
  if (velTag == VelTags::PLAYER) sound::SoundCache::PlayFall();
}

}  // namespace runner
