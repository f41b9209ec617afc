#include "autoplay/AutoplayStrategy.h"

#include <cmath>
#include <numeric>

namespace Mintfall {

namespace {

constexpr int MatchSize = 8;
constexpr size_t FakeIndex = static_cast<size_t>(ColorType::Fake);

size_t Index(ColorType c) { return static_cast<size_t>(c); }

}  // namespace

int TrayView::MainTotal() const { return std::accumulate(main.begin(), main.end(), 0); }

int PileOption::Total() const { return std::accumulate(coins.begin(), coins.end(), hidden); }

AutoplayStrategy::AutoplayStrategy(double strength, int margin)
    : strength_(std::clamp(std::isfinite(strength) ? strength : 1.0, 0.0, 1.0)), margin_(std::max(0, margin)) {}

int AutoplayStrategy::TopK() const { return 1 + static_cast<int>(std::floor((1.0 - strength_) * 4.0)); }

TrayForecast AutoplayStrategy::Forecast(const TrayView& tray, const PileOption& pile) {
    TrayForecast f;
    std::array<int, CountedColorCount> main = tray.main;
    main[FakeIndex] += pile.fakes;
    int match = tray.matchCount;
    const bool hasCurrent = IsPlayableColor(tray.current);
    for (int c = 0; c < PlayableColorCount; ++c) {
        int n = pile.coins[static_cast<size_t>(c)];
        if (hasCurrent && c == static_cast<int>(tray.current)) {
            const int in = std::clamp(MatchSize - match, 0, n);
            match += in;
            f.toMatch += in;
            n -= in;
        }
        main[static_cast<size_t>(c)] += n;
    }
    // Hidden coins take slots and are never pulled in the forecast: the worst case.
    int total = std::accumulate(main.begin(), main.end(), 0) + pile.hidden;

    if (match < MatchSize) {
        // The tray's check after a collection: full and nothing pending loses.
        f.loses = total >= tray.capacity;
        f.mainAfter = total;
        return f;
    }
    // A full match tray is collected only while the main tray is within capacity.
    if (total > tray.capacity) {
        f.loses = true;
        f.mainAfter = total;
        return f;
    }
    f.matches = 1;
    if (main[FakeIndex] > 0) {
        --main[FakeIndex];
        --total;
    }
    if (IsPlayableColor(tray.next)) {
        const int waiting = main[Index(tray.next)];
        if (total >= tray.capacity && waiting == 0) {
            f.loses = true;
        } else {
            const int pulled = std::min(MatchSize, waiting);
            total -= pulled;
            if (pulled == MatchSize) f.matches = 2;
        }
    }
    f.mainAfter = total;
    return f;
}

double AutoplayStrategy::Score(const TrayView& tray, const PileOption& pile) const {
    const TrayForecast f = Forecast(tray, pile);
    if (f.loses) return -1000.0 - f.mainAfter;

    double score = 10.0 * f.matches + 3.0 * f.toMatch;
    for (int c = 0; c < PlayableColorCount; ++c) {
        int n = pile.coins[static_cast<size_t>(c)];
        if (IsPlayableColor(tray.current) && c == static_cast<int>(tray.current)) n -= std::min(n, f.toMatch);
        if (n == 0) continue;
        // Coins that complete a waiting eight share their slots with a future
        // match; beyond the eighth they only wait.
        const int waiting = tray.main[static_cast<size_t>(c)];
        const int useful = std::clamp(MatchSize - waiting, 0, n);
        const int spare = n - useful;
        if (IsPlayableColor(tray.next) && c == static_cast<int>(tray.next)) {
            // The next match tray pulls these out of the main tray, but only once
            // the current match is done (a completing tap is in the forecast).
            const bool matchNear = tray.matchCount + f.toMatch >= MatchSize - 3;
            score += (matchNear ? 0.5 : -0.3) * useful;
        } else if (waiting > 0) {
            score -= 0.6 * useful;
        } else {
            score -= 1.0 * useful;
        }
        score -= 1.5 * spare;
    }
    score -= 1.0 * pile.hidden;
    // A fake coin holds its slot until a match pushes it out.
    score -= 1.5 * pile.fakes;
    const int free = tray.capacity - f.mainAfter;
    if (free < margin_) score -= 4.0 * (margin_ - free);
    return score;
}

std::vector<int> AutoplayStrategy::Rank(const TrayView& tray, const std::vector<PileOption>& piles) const {
    std::vector<double> scores;
    scores.reserve(piles.size());
    for (const PileOption& p : piles) scores.push_back(Score(tray, p));
    std::vector<int> order(piles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&scores](int a, int b) {
        return scores[static_cast<size_t>(a)] > scores[static_cast<size_t>(b)];
    });
    return order;
}

}  // namespace Mintfall
