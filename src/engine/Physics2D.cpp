/*
 * Forwards the static 2D physics calls to the current PhysicsWorld2D and keeps no state of its
 * own. Settings therefore belong to that world and are lost with it.
 */
#include "engine/Physics2D.h"

#include "engine/PhysicsWorld2D.h"

namespace Engine {

namespace {
// Looked up on every call rather than cached, so no reference outlives its world. Get adds a world
// when there is none, so even a plain getter needs a runtime.
PhysicsWorld2D& W() { return PhysicsWorld2D::Get(); }
}  // namespace

Vector2 Physics2D::gravity() { return W().gravity(); }
void Physics2D::SetGravity(Vector2 g) { W().SetGravity(g); }
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { W().IgnoreLayerCollision(a, b, ignore); }
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return W().GetIgnoreLayerCollision(a, b); }
bool Physics2D::queriesHitTriggers() { return W().queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool value) { W().queriesHitTriggers = value; }

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 centre, float radius, uint32_t layerMask) {
    return W().OverlapCircleAll(centre, radius, layerMask);
}
Collider2D* Physics2D::OverlapCircle(Vector2 centre, float radius, uint32_t layerMask) {
    return W().OverlapCircle(centre, radius, layerMask);
}
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, uint32_t layerMask) {
    return W().OverlapPointAll(point, layerMask);
}
Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) { return W().OverlapPoint(point, layerMask); }
void Physics2D::SyncTransforms() { W().SyncTransforms(); }

}  // namespace Engine
