#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace Mintfall {

/// Coin colours. The values are written into level files and index per-colour
/// tables, so they never change. `Coin` exposes this as `Coin::ColorType`.
enum class ColorType : int32_t {
    Red = 0,
    Green = 1,
    Blue = 2,
    Yellow = 3,
    Purple = 4,
    Orange = 5,
    DarkGreen = 6,
    Brown = 7,
    LightBlue = 8,
    Pink = 9,
    /// The coin inside a fake-coin obstacle: never matched, never tapped.
    Fake = 10,
    /// "No colour yet" for the tray's match scan; never on a coin, never counted.
    Any = 11,
};

/// Red to Pink: the colours a level may plan and a match tray may ask for.
inline constexpr int PlayableColorCount = 10;
/// Red to Fake: the colours that have a live-coin count.
inline constexpr int CountedColorCount = 11;

/// The member name ("Red", "DarkGreen"); "Unknown" for a value outside the enumeration.
std::string_view ColorTypeName(ColorType color);
/// The colour with that exact member name, or nothing.
std::optional<ColorType> ColorTypeFromName(std::string_view name);
/// The colour with that value (0 to 11), or nothing.
std::optional<ColorType> ColorTypeFromValue(int value);
constexpr bool IsPlayableColor(ColorType color) {
    return static_cast<int>(color) >= 0 && static_cast<int>(color) < PlayableColorCount;
}

}  // namespace Mintfall
