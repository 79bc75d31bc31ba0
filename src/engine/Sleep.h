#pragma once
// Regions of a scene that rest while nothing that matters is near them. A
// SleepRegion on an object makes the object and everything under it one
// region (down to any region below it, which governs its own part); objects
// with a SleepWatcher keep regions awake. At the start of each frame a region
// whose wake box holds no watcher's position falls asleep: the per-frame hooks
// of its behaviours are not called and its colliders take no part in the
// physics step until a watcher is inside the box again, when they carry on in
// their old places in the frame's order. Nothing else changes: the behaviours
// stay enabled, are found by type and get their other hooks. With no watcher
// at all every region is awake.
//
// The wake box is the owner's to choose: the region's extent, grown by how
// far its watchers reach. Work a sleeping region would have done must matter
// to nobody, so the box has to take in every place from which its behaviours'
// work can be seen or felt.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class SleepRegion final : public Behaviour {
 public:
  SleepRegion() { _receivesFrameHooks = false; }

  // In world space; the default holds every place (never sleeps).
  void SetWakeBox(const Vector3& min, const Vector3& max);
  const Vector3& wakeMin() const { return _wakeMin; }
  const Vector3& wakeMax() const { return _wakeMax; }
  bool sleeping() const { return _sleeping; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Engine;
  Vector3 _wakeMin{-INFINITY};
  Vector3 _wakeMax{INFINITY};
  bool _sleeping = false;
};

class SleepWatcher final : public Behaviour {
 public:
  SleepWatcher() { _receivesFrameHooks = false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
