/*
 * Converts colours to and from names and numbers through one table.
 */
#include "core/ColorType.h"

#include <array>

namespace Mintfall {

namespace {
// The position is the enum value: index 6 is DarkGreen. The table's size also bounds the checks
// below, so a new colour needs its name here.
constexpr std::array<std::string_view, 12> kNames = {
    "Red", "Green", "Blue", "Yellow", "Purple", "Orange", "DarkGreen", "Brown", "LightBlue", "Pink", "Fake", "Any",
};
}  // namespace

std::string_view ColorTypeName(ColorType color) {
    int v = static_cast<int>(color);
    return v >= 0 && v < static_cast<int>(kNames.size()) ? kNames[v] : std::string_view("Unknown");
}

std::optional<ColorType> ColorTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<ColorType>(i);
    return std::nullopt;
}

// 11 (Any) passes; -1 and 12 give nothing.
std::optional<ColorType> ColorTypeFromValue(int value) {
    if (value < 0 || value >= static_cast<int>(kNames.size())) return std::nullopt;
    return static_cast<ColorType>(value);
}

}  // namespace Mintfall
