#pragma once
#include "engine/PickShape.h"

namespace Engine {

/// A box of `size` around the centre, turned and scaled with the object.
class PickBox : public PickShape {
public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);

protected:
    float BoundingRadius(const Placement& p) const override;
    bool SweepPlaced(const Placement& p, Vector3 origin, Vector3 direction, float radius, float maxDistance,
                     PickContact& hit) const override;

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace Engine
