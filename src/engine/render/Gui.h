#pragma once
// The immediate-mode GUI pass (Dear ImGui) for tools such as the debug
// console. When enabled, a GUI frame is open during the OnGui hooks, so they
// may call ImGui directly; its draw lists go through Draw2D like the rest of
// the UI, in design pixels. Input comes from engine::Input (mouse, keys) and
// from the text typed into the window.

#include <string_view>

namespace engine {

class Gui {
 public:
  // Takes effect at the next frame; off by default, so runs without tools pay nothing.
  static void SetEnabled(bool on);
  static bool enabled();
  // Whether the GUI wants the pointer or the keyboard this frame (a game
  // should then ignore them).
  static bool wantsPointer();
  static bool wantsKeyboard();
  // Text typed this frame (UTF-8), from the backend.
  static void QueueText(std::string_view utf8);

  // Hooks the GUI into the engine's frame (called for every new engine).
  static void Install();
  static void Shutdown();
};

}  // namespace engine
