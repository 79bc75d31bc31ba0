#pragma once
// The immediate-mode GUI pass (Dear ImGui) for tools such as the debug
// console. When enabled, a GUI frame is open during the OnGui hooks, so they
// may call ImGui directly; its draw lists go through Draw2D like the rest of
// the UI, in design pixels. Input comes from engine::Input (mouse, keys) and
// from the text typed into the window.

#include <string_view>

struct ImFont;

namespace engine {

// Sizes that every tool drawing with the GUI shares, in design pixels (the
// UI's units, so they scale with the UI to the window). A tool sets them at
// the start of its pass; the scrollbar width applies from the next frame.
struct GuiSkin {
  float textFieldFontSize = 13.0f;
  float labelFontSize = 13.0f;
  float buttonFontSize = 13.0f;
  float toggleFontSize = 13.0f;
  float scrollbarWidth = 14.0f;
};

class Gui {
 public:
  static GuiSkin& skin();
  // The font for a pixel size. A size not yet rasterised is built before the
  // next frame (the atlas cannot change inside one); until then the nearest
  // built size stands in. Null while no GUI frame has been opened.
  static ImFont* FontOfSize(float size);
  // Characters beyond Latin-1 that the fonts must carry (labels in other
  // scripts); they are looked up in the engine's font map.
  static void AddGlyphs(std::string_view utf8);

  // Takes effect at the next frame; off by default, so runs without tools pay nothing.
  static void SetEnabled(bool on);
  static bool enabled();
  // Whether a GUI frame is open now (OnGui hooks may draw).
  static bool frameOpen();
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
