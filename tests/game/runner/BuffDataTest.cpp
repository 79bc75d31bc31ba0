/*
 * Checks the authored buff assets under Buffs/ and the defaults and arithmetic of buffs built in
 * code. Assets are loaded by path through the engine's resources, so a renamed asset fails here.
 */
#include "engine/Resources.h"
#include "game/runner/BuffData.h"
#include "support/EngineFixture.h"

using namespace runner;
using body::BodyAnmType;
using body::MergePartName;

namespace {
class BuffDataTest : public testing_support::EngineTest {};
}  // namespace

TEST_F(BuffDataTest, AuthoredFlightChainLoadsWithItsFollowUp) {
  auto takeOff = engine::Resources::Load<JointZoomBuff>("Buffs/FlyTakeOff");
  ASSERT_TRUE(takeOff);
  EXPECT_EQ(takeOff->typeBodyAnm, BodyAnmType::FLY);
  EXPECT_GT(takeOff->delay, 0.0f);
  ASSERT_TRUE(takeOff->tailBuff);
  EXPECT_EQ(takeOff->tailBuff->typeBodyAnm, BodyAnmType::FLY);
  EXPECT_EQ(takeOff->tailBuff->direction, engine::Vector3(0, 0, 1));
  ASSERT_EQ(takeOff->arrBestMatch.size(), 1u);
  EXPECT_EQ(takeOff->arrBestMatch[0], MergePartName::Eagle_Wings);
  EXPECT_EQ(_log->Count(engine::LogLevel::Error), 0);
}

TEST_F(BuffDataTest, EveryPartHasADoorBuffNamingIt) {
  for (int i = 0; i < body::kMergePartNameCount; ++i) {
    const auto name = static_cast<MergePartName>(i);
    // The path is built from the part's text name, so a new part needs an asset under that name
    // whose namePart matches.
    auto buff = engine::Resources::Load<AddPartBuff>("Buffs/Part_" + std::string(body::PartNameText(name)));
    ASSERT_TRUE(buff) << body::PartNameText(name);
    EXPECT_EQ(buff->namePart, name);
  }
}

TEST_F(BuffDataTest, BuffValueAndDefaults) {
  SpeedBuff plain;
  EXPECT_FLOAT_EQ(SpeedBuff::CalBuffValue(plain, 8.0f), 8.0f);  // multi 1, delta 0
  SpeedBuff b;
  b.multi = 0.8f;
  b.delta = 2.0f;
  // The factor applies before the offset: 10 * 0.8 + 2 = 10, whereas adding first would give 9.6.
  EXPECT_FLOAT_EQ(SpeedBuff::CalBuffValue(b, 10.0f), 10.0f);
  ZoomBuff z;
  EXPECT_EQ(z.typeBodyAnm, BodyAnmType::NONE);
  EXPECT_TRUE(z.arrBestMatch.empty());
  AddPartBuff a;
  EXPECT_EQ(a.namePart, MergePartName::Cheetah_Legs);
}
