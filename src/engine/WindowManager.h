#pragma once

struct SDL_Window;

namespace Engine {

/// Whether a window manager looks after `window`. Full screen is a request to
/// the window manager: without one (a bare X server, a kiosk) nobody carries
/// it out, yet SDL takes the window as resized to the whole display. True
/// where the platform cannot tell, or always has one.
bool HasWindowManager(SDL_Window* window);

}  // namespace Engine
