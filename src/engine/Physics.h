#pragma once
#include "engine/Math.h"
#include "engine/PickShape.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Engine {

class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// One shape met by a cast.
struct RaycastHit {
    PickShape* collider = nullptr;
    float distance = 0;
    Vector3 point{};
    Vector3 normal{};
    Transform& transform() const;
    GameObject& gameObject() const;
};

/// Ray and sphere casts against the pick shapes, in the words game code uses.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    /// Every layer but "Ignore Raycast" (layer 2).
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// Whether casts that leave it to the global setting report triggers.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    /// The nearest shape on the ray, if any.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every shape a sphere of `radius` touches when swept from `origin`
    /// along `direction` for `maxDistance`, nearest first.
    static std::vector<RaycastHit> SphereCastAll(Vector3 origin, Vector3 direction, float radius,
                                                 float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace Engine
