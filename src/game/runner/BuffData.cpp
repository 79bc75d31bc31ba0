#include "game/runner/BuffData.h"

#include "engine/Settings.h"

namespace runner {

void SpeedBuff::ReadSettings(engine::Settings& s) {
  s.Read("direction", direction);
  s.Read("multi", multi);
  s.Read("delta", delta);
}

void ZoomBuff::ReadSettings(engine::Settings& s) {
  SpeedBuff::ReadSettings(s);
  s.Read("typeBodyAnm", typeBodyAnm, body::BodyAnmTypeTexts());
  s.Read("arrBestMatch", arrBestMatch, body::MergePartNameTexts());
}

void JointZoomBuff::ReadSettings(engine::Settings& s) {
  ZoomBuff::ReadSettings(s);
  s.Read("delay", delay);
  s.Read("tailBuff", tailBuff);
}

void AddPartBuff::ReadSettings(engine::Settings& s) {
  s.Read("namePart", namePart, body::MergePartNameTexts());
  s.Read("texIcon", texIcon);
}

void DoorStyle::ReadSettings(engine::Settings& s) {
  s.Read("matBorder", matBorder);
  s.Read("matInternal", matInternal);
}

}  // namespace runner
