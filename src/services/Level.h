#pragma once
#include "engine/Event.h"

#include <cstdint>
#include <string>

namespace Oriel {

/// Level progress per level type: the selected level, the highest completed
/// level and the best score of each level. Values live in the secure store
/// and reach the disk with its next save; every operation needs the store
/// started (it throws std::logic_error before).
class Level {
public:
    /// "level_" + type, followed by "_" + subKey when subKey is not empty.
    static std::string GetPrefsKey(const std::string& type, const std::string& subKey = {});

    /// Makes `type` the selected type and stores `level` as its selected level.
    static void Select(const std::string& type, int64_t level);
    /// The stored selected level, 0 when none.
    static int64_t GetSelected(const std::string& type);
    /// The highest completed level, 0 when none.
    static int64_t GetCompletedLevels(const std::string& type);
    /// The best score of `level`, 0 when none.
    static float GetScore(const std::string& type, int64_t level);
    /// Records a completion: raises the best score and the highest completed
    /// level where this one beats them, then notifies (gain, unlock, complete).
    static void Complete(const std::string& type, int64_t level, float score, float time);
    /// Forgets the best scores of levels 1 to the highest completed one; the
    /// selected and completed levels stay.
    static void Reset(const std::string& type);

    /// The type last selected, "main" until then.
    static const std::string& SelectedType();
    static void SetSelectedType(const std::string& type);

    /// (type, score gained over the previous best)
    static Engine::Event<const std::string&, float>& OnGainScore();
    /// (type, the level after the one completed for the first time)
    static Engine::Event<const std::string&, int64_t>& OnUnlockLevel();
    /// (type, level, score, time)
    static Engine::Event<const std::string&, int64_t, float, float>& OnComplete();

    /// Selected type back to "main" and no listeners (tests).
    static void ResetState();
};

}  // namespace Oriel
