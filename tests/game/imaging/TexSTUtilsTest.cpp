/*
 * Checks the numbers that place one rectangle inside another as a texture scale and offset. The
 * first test runs a table of fill modes and alignments through one call; the second uses masks
 * given by position and size. Both finish with a size that has a zero side, where a scale of 1 is
 * expected.
 */
#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "game/imaging/VelTexSTUtils.h"

using engine::Vector2;
using imaging::VelTexSTUtils;
using toolkit::AlignType;
using toolkit::LoaderFill;
using toolkit::VertAlignType;

TEST_F(ImagingTest, FitModesGiveTheirScaleSizeTilingAndOffset) {
  struct Case {
    Vector2 holder, target;
    LoaderFill fill;
    AlignType h;
    VertAlignType v;
    Vector2 sizeRT, tilling, offset;
  };
  // The scale is holder over fitted size, and the alignment shares out 1 - scale: none for Left
  // and Bottom, half for Center and Middle, all for Right and Top. For None, 50 x 50 in 200 x 100
  // gives 200 / 50 = 4 and 100 / 50 = 2, so the offsets are (1 - 4) / 2 = -1.5 and (1 - 2) / 2 =
  // -0.5.
  const Case cases[] = {
      {{200, 100},
       {100, 100},
       LoaderFill::Scale,
       AlignType::Center,
       VertAlignType::Middle,
       {100, 100},
       {2, 1},
       {-0.5f, 0}},
      {{200, 100},
       {100, 100},
       LoaderFill::ScaleNoBorder,
       AlignType::Center,
       VertAlignType::Middle,
       {200, 200},
       {1, 0.5f},
       {0, 0.25f}},
      {{200, 100},
       {100, 100},
       LoaderFill::ScaleMatchHeight,
       AlignType::Right,
       VertAlignType::Top,
       {100, 100},
       {2, 1},
       {-1, 0}},
      {{200, 100},
       {100, 100},
       LoaderFill::ScaleMatchWidth,
       AlignType::Left,
       VertAlignType::Top,
       {200, 200},
       {1, 0.5f},
       {0, 0.5f}},
      {{200, 100},
       {100, 50},
       LoaderFill::ScaleFree,
       AlignType::Left,
       VertAlignType::Bottom,
       {200, 100},
       {1, 1},
       {0, 0}},
      {{200, 100},
       {50, 50},
       LoaderFill::None,
       AlignType::Center,
       VertAlignType::Middle,
       {50, 50},
       {4, 2},
       {-1.5f, -0.5f}},
      {{100, 100}, {100, 100}, LoaderFill::Scale, AlignType::Left, VertAlignType::Bottom, {100, 100}, {1, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fill " << static_cast<int>(c.fill) << " align " << static_cast<int>(c.h) << "/"
                                    << static_cast<int>(c.v));
    Vector2 sizeRT, offset, tilling;
    // The call returns offset before tilling while Case lists tilling first. All are Vector2, so a
    // swap would still compile.
    VelTexSTUtils::CalClampTexFillSTParams(c.holder, c.target, c.fill, c.h, c.v, sizeRT, offset, tilling);
    EXPECT_EQ(sizeRT, c.sizeRT);
    EXPECT_EQ(tilling, c.tilling);
    EXPECT_FLOAT_EQ(offset.x, c.offset.x);
    EXPECT_FLOAT_EQ(offset.y, c.offset.y);
  }
  // Nothing to fit: the identity mapping and a warning instead of infinities.
  Vector2 sizeRT, offset, tilling;
  // One zero side is enough to count as empty: the target is 0 wide but 10 high.
  VelTexSTUtils::CalClampTexFillSTParams({100, 100}, {0, 10}, LoaderFill::Scale, AlignType::Center,
                                         VertAlignType::Middle, sizeRT, offset, tilling);
  EXPECT_EQ(tilling, Vector2(1, 1));
  EXPECT_EQ(offset, Vector2(0, 0));
  EXPECT_TRUE(_log->Contains("@VelTexSTUtils can't fit an empty size"));
}

TEST_F(ImagingTest, ObjectRectanglesMapToScaleAndOffset) {
  Vector2 offset, tilling;
  // A 50 x 25 mask at (10, 20) inside a 200 x 100 holder (y down, top edges y + height).
  VelTexSTUtils::CalSubObjCor2ST({0, 0, 200, 100}, {10, 20, 50, 25}, offset, tilling);
  EXPECT_EQ(tilling, Vector2(4, 4));
  EXPECT_FLOAT_EQ(offset.x, -0.2f);
  // The top edge of the mask is 20 + 25 = 45 and that of the holder 100, so y is -55 / 25 = -2.2.
  EXPECT_FLOAT_EQ(offset.y, (45.0f - 100.0f) / 25.0f);
  // Moving the holder to x = 30 changes the offset but not the scale, and here the x offset comes
  // out positive.
  VelTexSTUtils::CalObjCor2ST({30, 0, 200, 100}, {10, 20, 50, 25}, offset, tilling);
  EXPECT_EQ(tilling, Vector2(4, 4));
  EXPECT_FLOAT_EQ(offset.x, 0.4f);  // |10 - 30| / 50
  VelTexSTUtils::CalSubObjCor2ST({0, 0, 200, 100}, {10, 20, 0, 25}, offset, tilling);
  EXPECT_EQ(tilling, Vector2(1, 1));
}
