#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace Mintfall {

/// The flight curve of CurveObject as a list of points instead of a flight.
class Curve : public Engine::Component {
public:
    /// Number of points produced; at least 2 for a curve.
    int poinCounts = 50;
    float offsetMin = 0.2f;
    float offsetMax = 0.5f;
    float heightMin = 1;
    float heightMax = 2;

    /// `poinCounts` points from `origin` to `target`, evenly spaced in the
    /// curve's parameter, bowing to a random side; empty for no points, the
    /// origin alone for one.
    std::vector<Engine::Vector3> GeneratePositions(Engine::Vector3 origin, Engine::Vector3 target) const;

    /// Raises each maximum to its minimum.
    void OnValidate();
    void Awake() override { OnValidate(); }
};

}  // namespace Mintfall
