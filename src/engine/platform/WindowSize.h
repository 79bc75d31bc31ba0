#pragma once
// The size a window really has on the screen, asked of the window system
// itself (SDL reports the size it has asked for, which a window manager may
// grant later or never).

struct SDL_Window;

namespace engine {

// False where the window system cannot be asked (then SDL's size stands).
bool RealWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace engine
