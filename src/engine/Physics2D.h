#pragma once
#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Collider2D;

/// Settings and queries of the 2D physics, in the words game code uses.
/// Everything goes to the running runtime's PhysicsWorld2D.
class Physics2D {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    /// Every layer but "Ignore Raycast" (layer 2).
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);

    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    /// Makes colliders on layers `a` and `b` pass through each other (or not).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    /// Every collider overlapping the disc, exactly (not by bounding boxes).
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 centre, float radius,
                                                     uint32_t layerMask = DefaultRaycastLayers);
    /// The first collider overlapping the disc, or nullptr.
    static Collider2D* OverlapCircle(Vector2 centre, float radius, uint32_t layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, uint32_t layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = DefaultRaycastLayers);
    static void SyncTransforms();
};

}  // namespace Engine
