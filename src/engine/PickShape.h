#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>

namespace Engine {

class PickingWorld;

/// Where a sweep first touches a shape. A sweep that starts already touching
/// reports distance 0, point (0, 0, 0) and the normal against the sweep.
struct PickContact {
    float distance = 0;
    Vector3 point{};
    Vector3 normal{};
};

/// Base of the 3D shapes that taps are cast against (coins carry one). A
/// shape takes its placement from its object: position, rotation and scale
/// through the whole hierarchy. Shapes on inactive objects or disabled are
/// not hit.
class PickShape : public Component {
public:
    ~PickShape() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value) { isTrigger_ = value; }
    /// Centre in the object's local space.
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; placedValid_ = false; }

    /// Sweeps a sphere of `radius` from `origin` along the unit `direction`
    /// for at most `maxDistance`; true and the contact when it touches.
    bool Sweep(Vector3 origin, Vector3 direction, float radius, float maxDistance, PickContact& hit);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// The shape's world placement, refreshed when its object moves.
    struct Placement {
        Vector3 centre{};
        Quaternion rotation{};
        Vector3 scale{1, 1, 1};
    };
    /// Radius of a sphere around the centre holding the whole shape.
    virtual float BoundingRadius(const Placement& p) const = 0;
    virtual bool SweepPlaced(const Placement& p, Vector3 origin, Vector3 direction, float radius, float maxDistance,
                             PickContact& hit) const = 0;
    /// Subclasses call this when their size changes.
    void SizeChanged() { placedValid_ = false; }

private:
    friend class PickingWorld;
    friend class Physics;
    void Refresh();
    /// Cheap rejection by the bounding sphere.
    bool MayHit(Vector3 origin, Vector3 direction, float radius, float maxDistance) const;

    bool isTrigger_ = false;
    Vector3 center_{};
    PickingWorld* world_ = nullptr;
    size_t slot_ = 0;
    uint32_t serial_ = 0;
    uint64_t stamp_ = 0;
    bool placedValid_ = false;
    Placement placed_{};
    float bound_ = 0;
};

}  // namespace Engine
