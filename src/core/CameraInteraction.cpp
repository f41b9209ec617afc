#include "core/CameraInteraction.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/MeshRenderer.h"
#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace Mintfall {

using namespace Engine;

void CameraInteraction::OnEnable() {
    // The first time the object has never been drawn, so a view it starts in
    // is announced; later enables take over the current state silently.
    if (wasEnabled_) visible_ = ComputeVisible();
    wasEnabled_ = true;
}

void CameraInteraction::LateUpdate() {
    const bool now = ComputeVisible();
    if (now == visible_) return;
    visible_ = now;
    if (now)
        onBecameVisible.Invoke();
    else
        onBecameInvisible.Invoke();
}

// Radius around the object's origin, before its scale, that holds what it draws.
float CameraInteraction::LocalRadius(const WorldRenderer& renderer) {
    if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(&renderer)) return 0.5f * sprite->size().Magnitude();
    if (const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(&renderer)) {
        const auto& mesh = meshRenderer->mesh;
        if (!mesh) return 0;
        if (measuredMesh_.lock() != mesh) {
            float r2 = 0;
            for (const Vector3& v : mesh->vertices) r2 = std::max(r2, v.SqrMagnitude());
            meshRadius_ = std::sqrt(r2);
            measuredMesh_ = mesh;
        }
        return meshRadius_;
    }
    return 0.5f;  // particles and the like: about a unit around the object
}

bool CameraInteraction::ComputeVisible() {
    const WorldRenderer* renderer = GetComponent<WorldRenderer>();
    if (!renderer || !renderer->isActiveAndEnabled()) return false;
    const Transform& t = renderer->transform();
    const Vector3 centre = t.position();
    const Vector3 s = t.lossyScale();
    const float radius = LocalRadius(*renderer) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const uint32_t bit = LayerMask::Bit(gameObject().layer());
    for (const Camera* cam : Camera::allCameras()) {
        if (!(cam->cullingMask & bit) || cam->orthographicSize <= 0) continue;
        const Transform& ct = cam->transform();
        const Vector3 v = ct.rotation().Inverse() * (centre - ct.position());
        const float halfH = cam->orthographicSize, halfW = halfH * cam->aspect();
        if (std::fabs(v.x) <= halfW + radius && std::fabs(v.y) <= halfH + radius &&
            v.z + radius >= cam->nearClipPlane && v.z - radius <= cam->farClipPlane)
            return true;
    }
    return false;
}

}  // namespace Mintfall
