#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace Mintfall {

/// Identifies a booster kind everywhere: configuration, stocks, buttons,
/// offers. The values are persisted indirectly through the member names
/// ("user_boosters_TempTray"), so neither may change.
enum class BoosterType : int32_t {
    TempTray = 0,
    Shuffle = 1,
    Undo = 2,
    MagicWand = 3,
};

/// Every member, in value order.
inline constexpr std::array<BoosterType, 4> AllBoosterTypes = {BoosterType::TempTray, BoosterType::Shuffle,
                                                               BoosterType::Undo, BoosterType::MagicWand};

/// The member's name as spelled in code ("TempTray"); empty for a value that is no member.
constexpr std::string_view ToString(BoosterType type) {
    switch (type) {
        case BoosterType::TempTray: return "TempTray";
        case BoosterType::Shuffle: return "Shuffle";
        case BoosterType::Undo: return "Undo";
        case BoosterType::MagicWand: return "MagicWand";
    }
    return {};
}

}  // namespace Mintfall
