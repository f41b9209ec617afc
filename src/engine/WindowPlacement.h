#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Engine {

/// A rectangle of the desktop, in window coordinates.
struct DesktopRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

/// Where a window sits: its windowed size and place, and whether it covers
/// its display. The size and place are those of the window when last not
/// full screen, so leaving full screen gives the player's window back.
struct WindowPlacement {
    int width = 0, height = 0;
    std::optional<int> x, y;
    bool fullscreen = false;

    /// The first window on these displays (usable areas, the primary first):
    /// the remembered one when it still fits somewhere, moved onto the
    /// primary display when its display is gone and shrunk to fit; else a
    /// portrait window about 85 % of the primary display's height, centred.
    static WindowPlacement Choose(const std::vector<DesktopRect>& displays, const std::optional<WindowPlacement>& remembered);
};

/// The window placement kept between runs in a small JSON file. A missing
/// file is a first run; a damaged one, or one written by a newer version, is
/// logged in one line and read as nothing (a newer file is left alone).
class WindowSettings {
public:
    static constexpr int Version = 1;
    static constexpr const char* FileName = "window.json";

    static std::optional<WindowPlacement> Load(const std::string& path);
    /// False (with one warning) when the file cannot be written.
    static bool Save(const std::string& path, const WindowPlacement& placement);
};

}  // namespace Engine
