/*
 * Precomputes one tangent per key, then blends the two keys and tangents around a given time with
 * a cubic Hermite polynomial. Evaluate indexes keys_ and tangents_ together, so the two must keep
 * the same length and order.
 */
#include "app/ProgressCurve.h"

#include <algorithm>
#include <cmath>

namespace Mintfall {

ProgressCurve::ProgressCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    // Monotone cubic tangents (Fritsch-Carlson): a bar that never runs backwards.
    const size_t n = keys_.size();
    tangents_.assign(n, 0.0f);
    if (n < 2) return;
    std::vector<float> slope(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const float dt = keys_[i + 1].time - keys_[i].time;
        slope[i] = dt > 0 ? (keys_[i + 1].value - keys_[i].value) / dt : 0.0f;
    }
    tangents_[0] = slope[0];
    tangents_[n - 1] = slope[n - 2];
    for (size_t i = 1; i + 1 < n; ++i)
        tangents_[i] = slope[i - 1] * slope[i] <= 0 ? 0.0f : (slope[i - 1] + slope[i]) / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
        // Two equal values need flat ends, or the curve would bulge between them; skipping here
        // also avoids dividing by zero below.
        if (slope[i] == 0) {
            tangents_[i] = tangents_[i + 1] = 0;
            continue;
        }
        // Tangents relative to the segment's slope, limited to a circle of radius 3. With a = 4
        // and b = 3, h is 25 and k is 0.6, so they shrink to 2.4 and 1.8.
        const float a = tangents_[i] / slope[i], b = tangents_[i + 1] / slope[i];
        const float h = a * a + b * b;
        if (h > 9) {
            const float k = 3 / std::sqrt(h);
            tangents_[i] = k * a * slope[i];
            tangents_[i + 1] = k * b * slope[i];
        }
    }
}

float ProgressCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The time lies strictly between the first and last key here, so both i and i + 1 are valid.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    const size_t i = static_cast<size_t>(next - keys_.begin()) - 1;
    const Key& a = keys_[i];
    const Key& b = keys_[i + 1];
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * tangents_[i] + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * dt * tangents_[i + 1];
}

ProgressCurve ProgressCurve::LoadingDefault() {
    return ProgressCurve({{0, 0}, {0.15f, 0.3f}, {0.45f, 0.68f}, {0.9f, 0.9f}});
}

}  // namespace Mintfall
