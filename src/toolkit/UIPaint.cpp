#include "toolkit/UIPaint.h"

#include "toolkit/Painter.h"
#include "toolkit/UIObject.h"

namespace toolkit {

void PaintIntoTexture(UIObject& obj, Painter& screen) {
  obj.Draw(screen);
  obj.onPaint.Call(&obj);
}

}  // namespace toolkit
