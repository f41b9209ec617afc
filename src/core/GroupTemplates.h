#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Mintfall {

/// The group templates a level may name. A template is a pile of coins; its
/// name is "group_" followed by its coin count. The revive uses "group_2" and
/// "group_3". Adding a shape means adding it here and building it in the scenes.
class GroupTemplates {
public:
    struct Info {
        std::string_view name;
        int coinCount;
    };

    static constexpr int MinCoinCount = 1;
    static constexpr int MaxCoinCount = 12;

    static constexpr std::array<Info, 12> All = {{
        {"group_1", 1},
        {"group_2", 2},
        {"group_3", 3},
        {"group_4", 4},
        {"group_5", 5},
        {"group_6", 6},
        {"group_7", 7},
        {"group_8", 8},
        {"group_9", 9},
        {"group_10", 10},
        {"group_11", 11},
        {"group_12", 12},
    }};

    /// Coin count of the named template, or nothing when no such template exists.
    static constexpr std::optional<int> CoinCount(std::string_view name) {
        for (const Info& t : All)
            if (t.name == name) return t.coinCount;
        return std::nullopt;
    }
    static constexpr bool Exists(std::string_view name) { return CoinCount(name).has_value(); }
    /// "group_<n>"; the name may not exist (see `Exists`).
    static std::string NameFor(int coinCount) { return "group_" + std::to_string(coinCount); }
};

}  // namespace Mintfall
