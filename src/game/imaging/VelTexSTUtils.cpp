/*
 * Computes the scale and offset that place a target picture within a holder. The scale is holder
 * size over target size, and the offset is a fraction of the target size. One method derives the
 * placement from fill and alignment, the others from two rectangles; empty input gives scale 1 and
 * offset 0.
 */
#include "game/imaging/VelTexSTUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace imaging {

namespace {
bool ValidTarget(const engine::Rect& rectTgt, engine::Vector2& offset, engine::Vector2& tilling) {
  // Only the target is tested because its sizes are the divisors.
  if (rectTgt.width > 0 && rectTgt.height > 0) return true;
  engine::Log::Warning("@VelTexSTUtils can't map onto an empty rectangle");
  offset = {0, 0};
  tilling = {1, 1};
  return false;
}
}  // namespace

void VelTexSTUtils::CalClampTexFillSTParams(engine::Vector2 sizeHolder, engine::Vector2 sizeTgt,
                                            toolkit::LoaderFill fillType, toolkit::AlignType alignType,
                                            toolkit::VertAlignType vlignType, engine::Vector2& sizeRT,
                                            engine::Vector2& offset, engine::Vector2& tilling) {
  using toolkit::LoaderFill;
  // Written as a negated test so that NaN sizes are caught too.
  if (!(sizeTgt.x > 0 && sizeTgt.y > 0 && sizeHolder.x > 0 && sizeHolder.y > 0)) {
    // Nothing to fit: the identity mapping, so a filter shows its texture unmoved.
    engine::Log::Warning("@VelTexSTUtils can't fit an empty size");
    sizeRT = sizeHolder;
    offset = {0, 0};
    tilling = {1, 1};
    return;
  }
  engine::Vector2 s{1, 1};
  if (fillType != LoaderFill::None) {
    const engine::Vector2 r = sizeHolder / sizeTgt;
    if (r == engine::Vector2{1, 1}) {
      s = r;
    } else {
      switch (fillType) {
        case LoaderFill::Scale:
          // The smaller ratio keeps the whole picture visible: a 100x100 picture in a 200x100
          // holder stays 100x100.
          s = engine::Vector2(std::min(r.x, r.y));
          break;
        case LoaderFill::ScaleMatchHeight:
          s = engine::Vector2(r.y);
          break;
        case LoaderFill::ScaleMatchWidth:
          s = engine::Vector2(r.x);
          break;
        case LoaderFill::ScaleNoBorder:
          // The larger ratio covers the holder: the same picture grows to 200x200 and is cropped.
          s = engine::Vector2(std::max(r.x, r.y));
          break;
        default:
          // Each axis stretches separately, so the picture takes the holder's size.
          s = r;
          break;
      }
    }
  }
  sizeRT = sizeTgt * s;
  tilling = sizeHolder / sizeRT;
  float dx = 0;
  if (alignType == toolkit::AlignType::Right) dx = sizeHolder.x - sizeRT.x;
  if (alignType == toolkit::AlignType::Center) dx = (sizeHolder.x - sizeRT.x) * 0.5f;
  // For 100 in a holder of 200, centred, dx is 50, the offset -0.5 and the scale 2.
  offset.x = -dx / sizeRT.x;
  float dy = 0;
  if (vlignType == toolkit::VertAlignType::Top) dy = sizeRT.y - sizeHolder.y;
  if (vlignType == toolkit::VertAlignType::Middle) dy = (sizeRT.y - sizeHolder.y) * 0.5f;
  // For 200 in a holder of 100, Middle gives 0.25 and Top 0.5.
  offset.y = dy / sizeRT.y;
}

void VelTexSTUtils::CalObjCor2ST(const engine::Rect& rectHolder, const engine::Rect& rectTgt, engine::Vector2& offset,
                                 engine::Vector2& tilling) {
  if (!ValidTarget(rectTgt, offset, tilling)) return;
  tilling = {rectHolder.width / rectTgt.width, rectHolder.height / rectTgt.height};
  offset.x = std::fabs(rectTgt.x - rectHolder.x) / rectTgt.width;
  offset.y = (rectTgt.yMax() - rectHolder.yMax()) / rectTgt.height;
}

void VelTexSTUtils::CalSubObjCor2ST(const engine::Rect& rectHolder, const engine::Rect& rectTgt,
                                    engine::Vector2& offset, engine::Vector2& tilling) {
  if (!ValidTarget(rectTgt, offset, tilling)) return;
  tilling = {rectHolder.width / rectTgt.width, rectHolder.height / rectTgt.height};
  // rectHolder.x plays no part here: a target x of 20 and width of 100 give -0.2.
  offset.x = -rectTgt.x / rectTgt.width;
  offset.y = (rectTgt.yMax() - rectHolder.yMax()) / rectTgt.height;
}

}  // namespace imaging
