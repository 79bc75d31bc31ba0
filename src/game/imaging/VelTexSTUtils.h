#pragma once
// Texture scale ("tilling") and offset that fit one rectangle into another,
// in texture coordinates (v up), for the filters' masks and overlays.

#include "engine/Math.h"
#include "engine/Rect.h"
#include "toolkit/UIText.h"     // AlignType, VertAlignType
#include "toolkit/UIWidgets.h"  // LoaderFill

namespace imaging {

class VelTexSTUtils {
 public:
  // The design size of the time-ticker distortion filter's noise texture.
  static inline const engine::Vector2 SIZE_VEL_TEX{256, 256};

  // Fits a target of `sizeTgt` into a holder of `sizeHolder` under a fill
  // mode and alignment: `sizeRT` is the target's drawn size, and `tilling`
  // and `offset` map the holder's texture coordinates onto the target's.
  static void CalClampTexFillSTParams(engine::Vector2 sizeHolder, engine::Vector2 sizeTgt, toolkit::LoaderFill fillType,
                                      toolkit::AlignType alignType, toolkit::VertAlignType vlignType,
                                      engine::Vector2& sizeRT, engine::Vector2& offset, engine::Vector2& tilling);
  static void CalObjCor2ST(const engine::Rect& rectHolder, const engine::Rect& rectTgt, engine::Vector2& offset,
                           engine::Vector2& tilling);
  // For a target given in the holder's own coordinates (the holder at 0, 0).
  static void CalSubObjCor2ST(const engine::Rect& rectHolder, const engine::Rect& rectTgt, engine::Vector2& offset,
                              engine::Vector2& tilling);
};

}  // namespace imaging
