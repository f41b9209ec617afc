/*
 * Checks a parsed level against the board's limits and against its own coin plan, collecting
 * faults instead of stopping at the first. Check goes through the level's lists in turn and
 * compares the coins planned per colour with what predefined groups, pinned trays and jail cells
 * need. The level itself is not changed. An Error stops the level from loading, a Warning does
 * not, and HasErrors tells the two outcomes apart. JailCapacityOf works out the jail cell limit
 * for both Check and MaxPlaceableJailCells.
 */
#include "core/LevelValidator.h"

#include "core/GroupTemplates.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <array>
#include <set>

namespace Mintfall {

namespace {

using Severity = LevelFault::Severity;

// The last two digits decide first, because 11 to 13 keep "th": 111 gives "111th", while 121 gives
// "121st".
std::string Ordinal(int64_t n) {
    int64_t tens = n % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        switch (n % 10) {
            case 1: suffix = "st"; break;
            case 2: suffix = "nd"; break;
            case 3: suffix = "rd"; break;
            default: break;
        }
    }
    return std::to_string(n) + suffix;
}

// "1 eight", "2 eights".
std::string Count(int64_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// Written out by hand rather than taken from GroupTemplates, so a change to the template names
// must be repeated here.
constexpr const char* kTemplateRange = "templates are group_1 to group_12";
constexpr const char* kPlayable = "coins take the colours Red to Pink";

struct Collector {
    std::vector<LevelFault> faults;
    void Add(Severity s, std::string field, std::string message, std::string detail = {}) {
        faults.push_back({s, std::move(field), std::move(message), std::move(detail)});
    }
};

// Coins of each colour that the plan leaves for random groups once the
// predefined groups have taken theirs (a colour the plan lacks is skipped).
std::array<int64_t, PlayableColorCount> RemainingAfterPredefined(const LevelData& level) {
    std::array<int64_t, PlayableColorCount> left{};
    // The colour's numeric value is the array index, so the playable colours must be numbered from
    // 0 without gaps.
    for (int c = 0; c < PlayableColorCount; ++c) left[c] = level.PlannedCount(static_cast<ColorType>(c));
    // Each colour stops at 0: with 8 Red planned and 10 painted, Red leaves 0, not -2, which would
    // otherwise eat into the other colours when the array is summed.
    for (const PredefinedData& p : level.predefinedData)
        for (ColorType c : p.color)
            if (IsPlayableColor(c) && left[static_cast<int>(c)] > 0) --left[static_cast<int>(c)];
    return left;
}

// The limit together with the numbers behind it, which Check quotes to explain its warning. `most`
// and `gap` stay 0 when the calculation ends early.
struct JailCapacity {
    int64_t most = 0;
    int64_t randomCoins = 0;
    int64_t gap = 0;
    int smallest = 0;  // smallest jailable template, 0 when there is none
};

// Example: the level lists 80 coins, predefined groups take 16 of them, and 5 cells are asked for.
// The gap is 80 / 5 = 16 coins per cell, and the 64 coins left for random groups allow 64 / 16 = 4
// cells, one short of the plan.
JailCapacity JailCapacityOf(const LevelData& level) {
    JailCapacity cap;
    // Unknown template names have no coin count and are passed over here; Check reports them
    // separately. A `smallest` of 0 means nothing suitable has been found yet.
    for (const std::string& g : level.groups)
        if (auto n = GroupTemplates::CoinCount(g);
            n && *n <= LevelValidator::MaxJailedGroupCoins && (cap.smallest == 0 || *n < cap.smallest))
            cap.smallest = *n;
    for (int64_t n : RemainingAfterPredefined(level)) cap.randomCoins += n;

    int64_t asked = 0;
    // Takes the first JailCell entry only; a repeated one is an Error in Check.
    auto it = std::find_if(level.obstacleData.begin(), level.obstacleData.end(),
                           [](const ObstacleData& o) { return o.type == ObstacleType::JailCell; });
    if (it != level.obstacleData.end()) asked = it->count;
    // Both values serve as divisors below, so neither may be 0 past this point.
    if (cap.smallest == 0 || asked <= 0) return cap;

    // The pacing divides over every coin the level lists, as the obstacle
    // controller does, not only over the ones left to random groups.
    int64_t total = 0;
    // Counts are added as written, so a negative entry lowers this total although PlannedCount
    // ignores it.
    for (const CoinData& c : level.coinData) total += c.count;
    cap.gap = total / asked;
    // Example for a gap of 0: 10 coins, 20 cells asked for and a smallest template of 3 give (10 +
    // 3 - 1) / 3 = 4. The division rounds up so that a last, partly filled group still counts.
    if (cap.gap > 0)
        cap.most = cap.randomCoins / cap.gap;
    else  // a gap of 0 jails every small enough group: at most one per group the plan can fill
        cap.most = (cap.randomCoins + cap.smallest - 1) / cap.smallest;
    return cap;
}

}  // namespace

// The limit depends on the count the level asks for, since that sets the gap. With 80 coins listed
// and 64 left for random groups, asking for 5 cells gives 4 and asking for 10 gives 8. Asking for
// none gives 0.
int64_t LevelValidator::MaxPlaceableJailCells(const LevelData& level) {
    return JailCapacityOf(level).most;
}

std::vector<LevelFault> LevelValidator::Check(const LevelData& level) {
    Collector out;

    if (level.groups.empty()) out.Add(Severity::Error, "groups", "the level names no group template");
    for (size_t i = 0; i < level.groups.size(); ++i)
        if (!GroupTemplates::Exists(level.groups[i]))
            out.Add(Severity::Error, fmt::format("groups[{}]", i),
                    fmt::format("no group template named \"{}\"", level.groups[i]), kTemplateRange);

    for (size_t i = 0; i < level.coinData.size(); ++i) {
        const CoinData& c = level.coinData[i];
        if (!IsPlayableColor(c.color))
            out.Add(Severity::Error, fmt::format("coinData[{}].color", i),
                    fmt::format("{} cannot be planned", ColorTypeName(c.color)), kPlayable);
        if (c.count < 0)
            out.Add(Severity::Warning, fmt::format("coinData[{}].count", i), "negative count is ignored",
                    std::to_string(c.count));
    }
    // Catches a list holding nothing but zero or negative counts as well as an empty one.
    if (level.PlannedCoinCount() == 0) out.Add(Severity::Error, "coinData", "the level plans no coins");
    if (level.PlannedCoinCount() > MaxCoins)
        out.Add(Severity::Error, "coinData",
                fmt::format("plans {} coins, more than the board holds", level.PlannedCoinCount()),
                fmt::format("at most {}", MaxCoins));
    // Painted coins need their own limit: painting more than coinData plans is only a Warning
    // further down, so the limit on the plan does not bound them.
    int64_t predefinedCoins = 0;
    for (const PredefinedData& p : level.predefinedData) predefinedCoins += static_cast<int64_t>(p.color.size());
    if (predefinedCoins > MaxCoins)
        out.Add(Severity::Error, "predefinedData",
                fmt::format("paints {} coins, more than the board holds", predefinedCoins),
                fmt::format("at most {}", MaxCoins));
    // Entries are summed per colour first, so Red entries of 5 and 3 pass as 8. A colour the level
    // does not plan totals 0 and passes too.
    for (int c = 0; c < PlayableColorCount; ++c) {
        int64_t n = level.PlannedCount(static_cast<ColorType>(c));
        if (n % 8 != 0)
            out.Add(
                Severity::Warning, "coinData",
                fmt::format("{} totals {} coins, not a multiple of 8", ColorTypeName(static_cast<ColorType>(c)), n));
    }

    std::array<int64_t, PlayableColorCount> predefinedUse{};
    for (size_t i = 0; i < level.predefinedData.size(); ++i) {
        const PredefinedData& p = level.predefinedData[i];
        std::string field = fmt::format("predefinedData[{}]", i);
        auto coins = GroupTemplates::CoinCount(p.group);
        // The missing count has to be ruled out first, as the next branch dereferences it.
        if (!coins)
            out.Add(Severity::Error, field + ".group", fmt::format("no group template named \"{}\"", p.group),
                    kTemplateRange);
        else if (static_cast<size_t>(*coins) != p.color.size())
            out.Add(Severity::Error, field + ".color", "InitPredefined: ColorList count and group mismatch",
                    fmt::format("{} holds {}, {} given", p.group, Count(*coins, "coin"),
                                Count(static_cast<int64_t>(p.color.size()), "colour")));
        // Runs even when the template is unknown or the sizes differ, so colour faults show up in
        // the same pass and the use per colour is still counted.
        for (size_t k = 0; k < p.color.size(); ++k) {
            if (IsPlayableColor(p.color[k]))
                ++predefinedUse[static_cast<int>(p.color[k])];
            else
                out.Add(Severity::Error, fmt::format("{}.color[{}]", field, k),
                        fmt::format("{} cannot be painted on a group", ColorTypeName(p.color[k])), kPlayable);
        }
    }
    // Compares the sum over all predefined groups: two groups with 5 Red coins each exceed a plan
    // of 8, though either alone would fit.
    for (int c = 0; c < PlayableColorCount; ++c) {
        int64_t planned = level.PlannedCount(static_cast<ColorType>(c));
        if (predefinedUse[c] > planned)
            out.Add(Severity::Warning, "predefinedData",
                    fmt::format("paints {} {} coins but coinData plans only {}", predefinedUse[c],
                                ColorTypeName(static_cast<ColorType>(c)), planned),
                    "the extra coins upset the colour's multiple of 8");
    }

    // Looks at the number of pins only. The loop below judges each colour, because the total can
    // fit while one colour is pinned too often.
    int64_t eights = level.PlannedEights();
    if (static_cast<int64_t>(level.targetTrayPredefinedData.size()) > eights)
        out.Add(Severity::Warning, "targetTrayPredefinedData",
                fmt::format("pins {} but the level plans only {}",
                            Count(static_cast<int64_t>(level.targetTrayPredefinedData.size()), "match tray"),
                            Count(eights, "eight")));
    std::array<int64_t, PlayableColorCount> pinned{};
    for (size_t i = 0; i < level.targetTrayPredefinedData.size(); ++i) {
        ColorType c = level.targetTrayPredefinedData[i].color;
        std::string field = fmt::format("targetTrayPredefinedData[{}].color", i);
        // Must come before the counting, since the colour is used as an index into `pinned`.
        if (!IsPlayableColor(c)) {
            out.Add(Severity::Error, field, fmt::format("{} cannot be a match colour", ColorTypeName(c)), kPlayable);
            continue;
        }
        // The running count puts the fault on the surplus pins themselves: with 16 Red coins
        // planned there are 2 eights, so the third Red pin is reported and the first two are not.
        int64_t n = ++pinned[static_cast<int>(c)];
        int64_t available = level.PlannedCount(c) / 8;
        if (n > available)
            out.Add(Severity::Warning, field,
                    fmt::format("pins {} for the {} time but the level plans only {} of {}", ColorTypeName(c),
                                Ordinal(n), Count(available, "eight"), ColorTypeName(c)));
    }

    std::set<ObstacleType> seen;
    for (size_t i = 0; i < level.obstacleData.size(); ++i) {
        const ObstacleData& o = level.obstacleData[i];
        std::string field = fmt::format("obstacleData[{}]", i);
        // The insert fails for a type already seen, so the fault lands on the repeat, not on the
        // first entry.
        bool first = seen.insert(o.type).second;
        if (!first)
            out.Add(Severity::Error, field + ".type",
                    fmt::format("obstacle type {} is listed more than once", ObstacleTypeName(o.type)));
        if (o.count < 0)
            out.Add(Severity::Warning, field + ".count", fmt::format("{} count is negative", ObstacleTypeName(o.type)),
                    std::to_string(o.count));
        // Only the first entry is judged, because JailCapacityOf derives its gap from that entry's
        // count and the limit would not fit a repeat.
        if (first && o.type == ObstacleType::JailCell && o.count > 0) {
            JailCapacity cap = JailCapacityOf(level);
            // The detail tests `smallest` before `gap`, because without a jailable template the
            // gap is never computed and its 0 would point to the wrong reason.
            if (o.count > cap.most)
                out.Add(Severity::Warning, field + ".count",
                        fmt::format("asks for {} but the level can place at most {}", Count(o.count, "jail cell"),
                                    cap.most),
                        cap.smallest == 0 ? std::string("no group template of the level holds 6 coins or fewer")
                        : cap.gap > 0     ? fmt::format("{} coins go to random groups, one cell per {} coins",
                                                        cap.randomCoins, cap.gap)
                                          : fmt::format("{} coins go to random groups of at least {} coins",
                                                        cap.randomCoins, cap.smallest));
        }
    }

    // Worked out over the whole list beforehand, so the position of the FakeCoin entry does not
    // matter.
    bool pacesFakeCoins = std::any_of(level.obstacleData.begin(), level.obstacleData.end(), [](const ObstacleData& o) {
        return o.type == ObstacleType::FakeCoin && o.count > 0;
    });
    for (size_t i = 0; i < level.placedObstacles.size(); ++i) {
        const PlacedObstacle& o = level.placedObstacles[i];
        std::string field = fmt::format("placedObstacles[{}]", i);
        // Once no group is left the board clears its fake coins, but only on levels that drop some.
        if (o.kind == PlacedObstacleKind::FakeCoin && !pacesFakeCoins)
            out.Add(Severity::Warning, field + ".kind", "hand-placed FakeCoin on a level that drops no fake coins",
                    "it is not cleared when the board runs out of groups; give FakeCoin a count above 0");
        if (o.life <= 0)
            out.Add(Severity::Warning, field + ".life",
                    fmt::format("hand-placed {} has no life", PlacedObstacleKindName(o.kind)),
                    "life must be 1 or more");
        // Both edges count as inside. The message spells out its range, so it must be changed
        // together with BoardHalfWidth.
        if (o.position.x < -BoardHalfWidth || o.position.x > BoardHalfWidth)
            out.Add(Severity::Warning, field + ".position",
                    fmt::format("x {} lies outside the board (-3.75 to 3.75)", o.position.x));
        // Unlike the side edges, the band's lower edge itself already triggers the warning.
        if (o.position.y >= DropBandBottom)
            out.Add(Severity::Warning, field + ".position",
                    fmt::format("y {} lies in the groups' drop band (12 and up)", o.position.y));
    }

    // Fake coins count in the win test like a colour: eight of them alive
    // after the last match leave a level that is neither won nor lost.
    int64_t fakeCoins = 0;
    // Negative counts are left out so they cannot offset hand-placed coins: 5 dropped and 3 placed
    // make 8.
    for (const ObstacleData& o : level.obstacleData)
        if (o.type == ObstacleType::FakeCoin && o.count > 0) fakeCoins += o.count;
    for (const PlacedObstacle& o : level.placedObstacles)
        if (o.kind == PlacedObstacleKind::FakeCoin) ++fakeCoins;
    if (fakeCoins >= MaxFakeCoins + 1)
        out.Add(Severity::Warning, "obstacleData",
                fmt::format("{} dropped and placed: the level is won only with at most {} left",
                            Count(fakeCoins, "fake coin"), MaxFakeCoins),
                "keep the dropped and hand-placed fake coins to 7 or fewer");
    // Silent when the plan holds no eight at all; 5 Red coins, for example, were already reported
    // as not a multiple of 8.
    if (level.PlannedEights() == 1)
        out.Add(Severity::Warning, "coinData", "plans a single eight: the first match wins the level");
    // A member of a local object is not moved implicitly on return; without std::move the vector
    // would be copied.
    return std::move(out.faults);
}

// False for an empty list and for one with Warnings only, so such levels go on to load.
bool LevelValidator::HasErrors(const std::vector<LevelFault>& faults) {
    return std::any_of(faults.begin(), faults.end(), [](const LevelFault& f) { return f.severity == Severity::Error; });
}

}  // namespace Mintfall
