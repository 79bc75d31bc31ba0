/*
 * Returns the application frame and the two stores to their first-use state by calling each
 * owner's own reset in turn. Nothing is kept here, so process-wide state added elsewhere in the
 * frame must be added to this list by hand.
 */
#include "game/boot/FrameState.h"

#include "game/app/ActiveTimeCounter.h"
#include "game/app/CodePipeline.h"
#include "game/app/GamePath.h"
#include "game/app/GlobalDef.h"
#include "game/app/MainThreadDispatcher.h"
#include "game/app/Message.h"
#include "game/app/TimeManager.h"
#include "game/app/TimeUtils.h"
#include "game/persistence/DailyResetModel.h"
#include "game/persistence/PrefsManager.h"

namespace boot {

void ResetFrameState() {
  using namespace app;
  Message::Reset();
  TimeManager::Reset();
  CodePipeline::Reset();
  MainThreadDispatcher::Shared().Clear();
  TimeUtils::Reset();
  ActiveTimeCounter::Reset();
  GlobalDef::Reset();
  GamePath::Reset();
  persistence::PrefsManager::Reset();
  persistence::DailyResetModel::Reset();
}

}  // namespace boot
