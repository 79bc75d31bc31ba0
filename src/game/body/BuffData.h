#pragma once
// Authored, read-only data of the track: speed buffs with their section
// state and follow-ups, the part a door adds, and door looks. Shared by every
// trigger and runner that refers to them, so nothing writes them at run time.

#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"
#include "engine/Texture.h"
#include "game/body/BodyAnmType.h"
#include "game/body/MergePartName.h"

namespace body {

// A speed for a base speed b: delta + multi * b, and optionally a new course.
class SpeedBuff : public engine::Asset {
 public:
  // A zero direction leaves the runner's course as it was.
  engine::Vector3 direction{0, 0, 0};
  float multi = 1.0f;
  float delta = 0.0f;

  static float CalBuffValue(const SpeedBuff& buff, float baseValue) { return buff.delta + buff.multi * baseValue; }

  void ReadSettings(engine::Settings& settings) override;
};

// The buff of a track section: speed, course, body state and the parts that suit it.
class ZoomBuff : public SpeedBuff {
 public:
  BodyAnmType typeBodyAnm = BodyAnmType::NONE;
  // Empty when no part suits the section.
  std::vector<MergePartName> arrBestMatch;

  void ReadSettings(engine::Settings& settings) override;
};

// A section buff that lasts `delay` seconds and then hands over to `tailBuff`.
class JointZoomBuff : public ZoomBuff {
 public:
  float delay = 0.0f;
  std::shared_ptr<ZoomBuff> tailBuff;

  void ReadSettings(engine::Settings& settings) override;
};

// The part a door adds, and the icon the door shows for it.
class AddPartBuff : public engine::Asset {
 public:
  MergePartName namePart = MergePartName::Cheetah_Legs;
  std::shared_ptr<engine::Texture> texIcon;

  void ReadSettings(engine::Settings& settings) override;
};

}  // namespace body
