#pragma once
// The game's bracket-markup parser: the toolkit's tags plus "br", so
// localised texts can break lines ("[br][/br]" is one line break).

#include "toolkit/UBBParser.h"

namespace ui {

class MyUBBParser final : public toolkit::UBBParser {
 public:
  MyUBBParser();
};

}  // namespace ui
