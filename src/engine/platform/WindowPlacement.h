#pragma once
// Where the game's window was when the player last left it: position, size
// and full screen, kept in "window.json" in the data folder, so the next run
// opens the window the way the player arranged it.

#include <optional>
#include <string>

namespace engine {

struct WindowPlacement {
  int x = 0, y = 0;  // window points, top left of the desktop
  int w = 0, h = 0;  // window points
  bool fullScreen = false;

  static constexpr const char* fileName = "window.json";
  // "<data folder>/window.json".
  static std::string DefaultPath();
  // The stored placement; none when the file is missing, unreadable or holds
  // a size below 64 points (a broken file must not shrink the window away).
  static std::optional<WindowPlacement> Load(const std::string& path);
  bool Save(const std::string& path) const;

  struct Area {
    int x, y, w, h;
  };
  // Keeps the placement usable on the desktop it opens on: the size is
  // capped to the usable area and a window wholly outside it (a screen that
  // has gone) comes back centred in it.
  WindowPlacement FittedInto(const Area& usable) const;
};

}  // namespace engine
