#include "toolkit/UIDraw.h"

#include "toolkit/UIRoot.h"

namespace toolkit {

void DrawRootWithEngine(UIRoot& root) {
  // The engine's 2D renderer is not linked into this build yet; laying out
  // and input go on without it.
  (void)root;
}

}  // namespace toolkit
