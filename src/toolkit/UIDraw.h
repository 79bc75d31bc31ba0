#pragma once
// Hands the UI to the engine's 2D renderer once per frame.

namespace toolkit {
class UIRoot;
void DrawRootWithEngine(UIRoot& root);
}  // namespace toolkit
