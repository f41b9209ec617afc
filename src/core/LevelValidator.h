#pragma once
#include "core/LevelData.h"
#include "core/LevelFault.h"

#include <cstdint>
#include <vector>

namespace Mintfall {

/// The authoring checks of a level description: everything that makes a level
/// unplayable (faults of severity Error) or play otherwise than its author meant
/// (Warning). Shared by the level loader and the level checker tool.
class LevelValidator {
public:
    /// Largest group, in coins, the jail-cell pacing may lock.
    static constexpr int MaxJailedGroupCoins = 6;
    /// Hand-placed obstacles must lie within the groups' drop width and below their drop band.
    static constexpr float BoardHalfWidth = 3.75f;
    static constexpr float DropBandBottom = 12.0f;
    /// Most fake coins a level may have: the win waits for every colour, the
    /// fake one included, to have fewer than a match of them alive.
    static constexpr int MaxFakeCoins = 7;
    /// Most coins a level may plan (and paint on its predefined groups): the
    /// funnel holds a heap of about this many, and more would take minutes to
    /// drop behind the loading screen or more memory than a phone has.
    static constexpr int64_t MaxCoins = 400;

    /// Every fault of `level` as read from its file, before the obstacle clean-up
    /// (a negative Grass share is reported although the clean-up would replace it).
    static std::vector<LevelFault> Check(const LevelData& level);

    /// The most jail cells the pacing can place by the level's plan: one per
    /// `total coins / count` coins that the plan leaves to random groups (the
    /// predefined groups take theirs first and are never jailed), and none when
    /// no template of the level is small enough to be jailed.
    static int64_t MaxPlaceableJailCells(const LevelData& level);

    static bool HasErrors(const std::vector<LevelFault>& faults);
};

}  // namespace Mintfall
