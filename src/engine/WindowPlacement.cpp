/*
 * Decides where the window opens and keeps that choice between runs as a small JSON object. Load
 * checks the text, its version and the range of each number, but knows nothing of displays; Choose
 * then fits the remembered placement to the desktop, or builds a default from the primary display.
 * Save writes the same keys that Load reads. Position travels as a pair throughout: Load and
 * Choose return x and y both set or both empty.
 */
#include "engine/WindowPlacement.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace Engine {

namespace {
constexpr float PortraitShare = 0.85f;
constexpr float PortraitAspect = 9.0f / 16.0f;
// Smaller than this nobody can play; a file asking for less is not trusted.
constexpr int MinSide = 200;

// An empty list, or a first display without area, gives a fixed rectangle, so the sizes computed
// from it stay positive.
DesktopRect Primary(const std::vector<DesktopRect>& displays) {
    if (!displays.empty() && displays.front().w > 0 && displays.front().h > 0) return displays.front();
    return {0, 0, 1280, 1024};
}
}  // namespace

WindowPlacement WindowPlacement::Choose(const std::vector<DesktopRect>& displays,
                                        const std::optional<WindowPlacement>& remembered) {
    const DesktopRect primary = Primary(displays);
    WindowPlacement out;
    if (remembered && (remembered->width < MinSide || remembered->height < MinSide))
        Log::Infof("Window: the remembered size {}x{} is too small to play in; using the default size", remembered->width,
                   remembered->height);
    else if (remembered) {
        out = *remembered;
        // The display the window was on: the one it covers most. A window may
        // hang off its display's edge (or be larger than it) and still be on it.
        const DesktopRect* home = nullptr;
        // With no position there is nothing to search for: home stays null and the primary display
        // is used, without counting as gone.
        if (out.x && out.y) {
            int64_t best = 0;
            for (const DesktopRect& d : displays) {
                // Overlap along one axis, zero or negative when they do not meet. A window at x
                // 1800, 500 wide, covers 120 pixels of a display spanning 0 to 1920 and 380 of its
                // right-hand neighbour, which wins at equal heights. Both signs are tested because
                // two negative spans would multiply to a positive area.
                const int64_t w = std::min(*out.x + out.width, d.x + d.w) - std::max(*out.x, d.x);
                const int64_t h = std::min(*out.y + out.height, d.y + d.h) - std::max(*out.y, d.y);
                if (w > 0 && h > 0 && w * h > best) best = w * h, home = &d;
            }
        }
        // Must be worked out before the reset below, which clears the coordinates it reads.
        const bool gone = !home && out.x && out.y;
        if (!home) {
            home = &primary;
            out.x.reset();
            out.y.reset();
        }
        const bool shrink = out.width > home->w || out.height > home->h;
        if (shrink) {
            // Keep the shape, shrink to the display.
            const float k = std::min(static_cast<float>(home->w) / static_cast<float>(out.width),
                                     static_cast<float>(home->h) / static_cast<float>(out.height));
            // The smaller ratio makes both sides fit, and rounding down keeps them from passing
            // the edge: 1000x2000 on a 1600x1000 display gives k = 0.5 and 500x1000. The minimum
            // side wins over the shape, so 2000x300 on 1000x1000 becomes 1000x200.
            out.width = std::max(MinSide, static_cast<int>(std::floor(static_cast<float>(out.width) * k)));
            out.height = std::max(MinSide, static_cast<int>(std::floor(static_cast<float>(out.height) * k)));
        }
        if (gone && shrink)
            Log::Infof("Window: its display is gone and it is larger than the primary display; shrunk to {}x{} there",
                       out.width, out.height);
        else if (gone)
            Log::Infof("Window: its display is gone; placed on the primary display");
        else if (shrink)
            Log::Infof("Window: the remembered size is larger than its display; shrunk to {}x{}", out.width, out.height);
        if (out.x && out.y) {
            // A display narrower than the smallest window keeps the window's left or top edge on it.
            out.x = std::clamp(*out.x, home->x, std::max(home->x, home->x + home->w - out.width));
            // std::clamp needs its lower bound no higher than its upper one; the inner max ensures
            // that when the window is taller than the display.
            out.y = std::clamp(*out.y, home->y, std::max(home->y, home->y + home->h - out.height));
        }
        return out;
    }
    // On a 1920x1080 primary display this gives a height of 918 and a width of 516. The position
    // stays empty.
    out.height = std::max(MinSide, static_cast<int>(std::lround(static_cast<float>(primary.h) * PortraitShare)));
    out.width = std::max(MinSide, static_cast<int>(std::lround(static_cast<float>(out.height) * PortraitAspect)));
    // On a narrow display the width leads instead: 400x1000 first gives 478x850, then 400x711.
    if (out.width > primary.w) {
        out.width = primary.w;
        out.height = static_cast<int>(std::lround(static_cast<float>(out.width) / PortraitAspect));
    }
    return out;
}

std::optional<WindowPlacement> WindowSettings::Load(const std::string& path) {
    const auto text = Files::ReadTextIfExists(path);
    if (!text) return std::nullopt;
    // The false argument turns parse exceptions off; malformed text comes back as a discarded
    // value.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warningf("Window settings {} are damaged; using the defaults", path);
        return std::nullopt;
    }
    const auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer()) {
        Log::Warningf("Window settings {} name no version; using the defaults", path);
        return std::nullopt;
    }
    if (version->get<int64_t>() > Version) {
        Log::Warningf("Window settings {} come from a newer version ({}); using the defaults", path,
                      version->get<int64_t>());
        return std::nullopt;
    }
    // Read as 64 bits so the range is checked before narrowing to int. The limit of a million also
    // keeps sums such as x + width in Choose far from overflow.
    auto integer = [&j](const char* key) -> std::optional<int> {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return std::nullopt;
        const int64_t v = it->get<int64_t>();
        if (v < -1000000 || v > 1000000) return std::nullopt;
        return static_cast<int>(v);
    };
    const auto w = integer("width"), h = integer("height");
    // Only presence and range matter here; a size below the minimum side passes and is turned down
    // by Choose.
    if (!w || !h) {
        Log::Warningf("Window settings {} hold no usable size; using the defaults", path);
        return std::nullopt;
    }
    WindowPlacement p;
    p.width = *w;
    p.height = *h;
    p.x = integer("x");
    p.y = integer("y");
    if (!p.x || !p.y) p.x.reset(), p.y.reset();
    const auto fs = j.find("fullscreen");
    // The type is tested first because get<bool> throws on a value of another type.
    p.fullscreen = fs != j.end() && fs->is_boolean() && fs->get<bool>();
    return p;
}

bool WindowSettings::Save(const std::string& path, const WindowPlacement& p) {
    nlohmann::json j{{"version", Version}, {"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}};
    if (p.x && p.y) {
        j["x"] = *p.x;
        j["y"] = *p.y;
    }
    // Damaged text parses to a value that is not an object, so it does not stop the write.
    if (const auto existing = Files::ReadTextIfExists(path)) {
        const nlohmann::json old = nlohmann::json::parse(*existing, nullptr, false);
        if (old.is_object() && old.contains("version") && old["version"].is_number_integer() &&
            old["version"].get<int64_t>() > Version)
            return true;  // a newer version's settings are not ours to overwrite
    }
    // One line for the player's log whatever went wrong: the folder or the file.
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name has an empty parent and needs no folder. A folder that already exists is no
    // error.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    std::string reason;
    if (ec)
        reason = "Cannot create " + dir.string() + ": " + ec.message();
    else if (Files::WriteTextAtomic(path, j.dump(1) + "\n", &reason))
        return true;
    Log::Warningf("Window settings could not be saved ({})", reason);
    return false;
}

}  // namespace Engine
