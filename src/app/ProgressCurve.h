#pragma once
#include <vector>

namespace Mintfall {

/// A curve through authored keys (time, value), interpolated smoothly without
/// overshooting between keys, held flat before the first and after the last.
class ProgressCurve {
public:
    struct Key {
        float time;
        float value;
    };

    ProgressCurve() = default;
    /// Keys in ascending time.
    explicit ProgressCurve(std::vector<Key> keys);

    float Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }

    /// The loading bar's curve: quick at first, settling towards 0.9 at 0.9.
    static ProgressCurve LoadingDefault();

private:
    std::vector<Key> keys_;
    std::vector<float> tangents_;
};

}  // namespace Mintfall
