/*
 * Answers ray and sphere casts by testing every registered pick shape in turn. All casts end in
 * SphereCastAll: a ray is a sphere of radius zero, and the single-hit Raycast takes the first
 * entry of the sorted list. The trigger setting is stored in the PickingWorld, not here.
 */
#include "engine/Physics.h"

#include "engine/GameObject.h"
#include "engine/PhysicsSync.h"
#include "engine/PickingWorld.h"

#include <algorithm>

namespace Engine {

// Needs a hit filled in by a cast; in a default-constructed one the collider is null.
Transform& RaycastHit::transform() const { return collider->transform(); }
GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }

bool Physics::queriesHitTriggers() { return PickingWorld::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { PickingWorld::Get().queriesHitTriggers = value; }

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, Vector3 direction, float radius, float maxDistance,
                                               uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    PickingWorld& w = PickingWorld::Get();
    // An explicit Collide or Ignore overrides the world's setting, which counts only for
    // UseGlobal.
    bool withTriggers = triggers == QueryTriggerInteraction::Collide ||
                        (triggers == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
    Vector3 d = direction.Normalized();
    // Written as a negated comparison so that a NaN distance is turned away together with negative
    // ones.
    if (d.SqrMagnitude() == 0 || !(maxDistance >= 0)) return hits;
    radius = std::max(radius, 0.0f);
    PickContact c;
    for (PickShape* s : w.shapes()) {
        // LayerBit gives 0 for a layer outside 0..31, so such a shape is not hit even with
        // AllLayers.
        if (!(layerMask & PhysicsSync::LayerBit(s->gameObject().layer()))) continue;
        if (s->isTrigger() && !withTriggers) continue;
        if (s->Sweep(origin, d, radius, maxDistance, c)) hits.push_back({s, c.distance, c.point, c.normal});
    }
    // Ties keep the order the shapes were enabled in, so results do not
    // depend on how the registry was shuffled by removals.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->serial_ < b.collider->serial_;
    });
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    return SphereCastAll(origin, direction, 0, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    auto all = RaycastAll(origin, direction, maxDistance, layerMask, triggers);
    // On a miss the caller's hit keeps its earlier contents, so the return value must be checked
    // first.
    if (all.empty()) return false;
    hit = all.front();
    return true;
}

}  // namespace Engine
