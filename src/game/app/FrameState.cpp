/*
 * Calls the Reset of the message bus, the shared settings, the paths and two persistence classes,
 * one after another.
 */
#include "game/app/FrameState.h"

#include "game/app/GamePath.h"
#include "game/app/GlobalDef.h"
#include "game/app/Message.h"
#include "game/persistence/DailyResetModel.h"
#include "game/persistence/PrefsManager.h"

namespace app {

void ResetFrameState() {
  Message::Reset();
  GlobalDef::Reset();
  GamePath::Reset();
  persistence::PrefsManager::Reset();
  persistence::DailyResetModel::Reset();
}

}  // namespace app
