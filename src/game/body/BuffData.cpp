/*
 * Fills the buffs from settings: each derived buff reads its base's fields through the base's
 * ReadSettings, then its own, and enum fields are matched against text tables.
 */
#include "game/body/BuffData.h"

#include "engine/Settings.h"

namespace body {

void SpeedBuff::ReadSettings(engine::Settings& s) {
  s.Read("direction", direction);
  s.Read("multi", multi);
  s.Read("delta", delta);
}

void ZoomBuff::ReadSettings(engine::Settings& s) {
  SpeedBuff::ReadSettings(s);
  s.Read("typeBodyAnm", typeBodyAnm, BodyAnmTypeTexts());
  s.Read("arrBestMatch", arrBestMatch, MergePartNameTexts());
}

void JointZoomBuff::ReadSettings(engine::Settings& s) {
  // Runs down to SpeedBuff, so direction, multi and delta are read too.
  ZoomBuff::ReadSettings(s);
  s.Read("delay", delay);
  s.Read("tailBuff", tailBuff);
}

void AddPartBuff::ReadSettings(engine::Settings& s) {
  s.Read("namePart", namePart, MergePartNameTexts());
  s.Read("texIcon", texIcon);
}

}  // namespace body
