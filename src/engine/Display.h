#pragma once
#include "engine/WindowPlacement.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {

struct Image;

struct DisplayOptions {
    /// No window: software rendering into an off-screen surface.
    bool headless = false;
    /// Windowed mode only: cover the desktop.
    bool fullscreen = false;
    /// Windowed: the window's size in window coordinates (chosen from the
    /// desktop and `remembered` when 0); headless: the surface's size in
    /// pixels (1080 x 1920 when 0).
    int width = 0;
    int height = 0;
    /// Windowed: the placement of the last run, used when no size is given.
    std::optional<WindowPlacement> remembered = std::nullopt;
    std::string title = "Mintfall";
};

/// Where frames go: a resizable, high-DPI aware SDL window with its renderer,
/// or (headless) an off-screen surface with a software renderer, which needs
/// no display at all. Keeps Screen in step with the output size.
class Display {
public:
    /// Opens the output; nullptr on failure with SDL's reason in `error`.
    static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string* error = nullptr);
    /// Whether windows of SDL's video `driver` reach a screen: the invisible
    /// fallback drivers count only when named in `requested` (SDL_VIDEODRIVER).
    static bool ShowsWindows(const std::string& driver, const char* requested);
    /// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser
    /// that runs on the CPU, such as Mesa's llvmpipe.
    static bool IsCpuRasteriser(const std::string& glRenderer);
    /// Threads of this process as the kernel lists them; -1 when it cannot tell.
    static int ThreadsInProcess();
    /// What the game prints when the window cannot be opened.
    static std::string FailureMessage(const std::string& sdlError);

    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool headless() const { return surface_ != nullptr; }
    /// True when drawing goes through SDL's CPU rasteriser.
    bool software() const { return software_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    /// The off-screen surface in headless mode, nullptr otherwise.
    SDL_Surface* surface() const { return surface_; }

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    /// Reads the output size again (windows are resized by the player) and
    /// publishes it through Screen. Called by the renderer every frame.
    void Refresh();
    void Present();

    /// The window's placement now (its windowed size and place while it is
    /// full screen). Headless: the surface's size.
    WindowPlacement Placement() const;
    /// Full screen on the window's display, or back to the window. Nothing headless.
    void SetFullScreen(bool on);
    bool FullScreen() const;
    /// The picture window managers show in title bars and window switchers.
    /// False headless, or when SDL cannot take the picture.
    bool SetIcon(const Image& icon);
    /// The usable area of every display, the primary first (empty without video).
    static std::vector<DesktopRect> Desktops();

private:
    Display() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool software_ = false;
    bool ownsVideo_ = false;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    WindowPlacement windowed_;
    /// Full screen done by covering the display with the window itself,
    /// where no window manager would carry out SDL's request.
    bool covering_ = false;
    void CoverDisplay(bool on);
};

}  // namespace Engine
