#include "engine/Sleep.h"

#include "engine/Engine.h"

namespace engine {

void SleepRegion::SetWakeBox(const Vector3& min, const Vector3& max) {
  _wakeMin = min;
  _wakeMax = max;
  if (isActiveAndEnabled()) Engine::Current().AddSleepRegion(*this);
}

void SleepRegion::OnEnable() { Engine::Current().AddSleepRegion(*this); }
void SleepRegion::OnDisable() { Engine::Current().RemoveSleepRegion(*this); }
void SleepWatcher::OnEnable() { Engine::Current().AddSleepWatcher(*this); }
void SleepWatcher::OnDisable() { Engine::Current().RemoveSleepWatcher(*this); }

}  // namespace engine
