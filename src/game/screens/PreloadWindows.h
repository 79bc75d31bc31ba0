#pragma once
// The "Preload" UI package's windows: the full-screen banner root, the
// preload screen, the gaming screen and the settlement screen.

#include "game/ui/WinTool.h"

namespace screens {

ui::WinTool::WindowPackage PreloadWindowPackage();

}  // namespace screens
