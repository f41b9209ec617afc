#pragma once
#include "engine/PickShape.h"

namespace Engine {

/// A ball; its radius scales with the largest of the object's world scales.
class PickSphere : public PickShape {
public:
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    float BoundingRadius(const Placement& p) const override;
    bool SweepPlaced(const Placement& p, Vector3 origin, Vector3 direction, float radius, float maxDistance,
                     PickContact& hit) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace Engine
