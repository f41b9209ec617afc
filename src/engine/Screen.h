#pragma once
#include "engine/Math.h"

#include <functional>

namespace Engine {

/// Size of the output the game draws into, in pixels. The display refreshes it
/// every frame (so it follows window resizes); tests may set it directly.
/// Before any display exists it reads as a portrait phone, 1080 x 1920.
class Screen {
public:
    static int width();
    static int height();
    /// Dots per inch of the screen the window is on; 0 when unknown (headless).
    static float dpi();
    static bool fullScreen();
    /// Output pixels per window coordinate (above 1 on high-DPI screens);
    /// input turns window mouse positions into pixels with it.
    static Vector2 windowScale();
    /// A window position (origin top left, y down, window coordinates) as a
    /// screen position (pixels, origin bottom left, y up).
    static Vector2 WindowToScreenPoint(Vector2 window);

    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetFullScreen(bool value);
    static void SetWindowScale(Vector2 scale);
    /// Asks the display for full screen (or the window back). Nothing when
    /// no window can change (headless).
    static void RequestFullScreen(bool value);
    /// The display answers full-screen requests through this; empty when it closes.
    static void SetFullScreenHandler(std::function<void(bool)> handler);
    /// Back to the defaults.
    static void Reset();
};

}  // namespace Engine
