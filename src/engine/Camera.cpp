/*
 * Keeps the enabled cameras in one shared list and converts points between world, viewport and
 * screen space. Viewport space is the middle step: world to screen and back both pass through it.
 * Sizes are derived from pixelRect on every call, so a change of the output or of rect takes
 * effect at once.
 */
#include "engine/Camera.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"

#include <algorithm>

namespace Engine {

std::vector<Camera*>& Camera::Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return Registry().empty() ? nullptr : Registry().front();
}

void Camera::OnEnable() { Registry().push_back(this); }

void Camera::OnDisable() {
    auto& r = Registry();
    // Removing a camera that is not listed does nothing, so the destructor can call this after an
    // ordinary disable.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// A runtime torn down destroys its objects without disabling them first.
Camera::~Camera() { Camera::OnDisable(); }

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // Clamping the edges rather than the size cuts off only what hangs outside: x -0.25 with width
    // 0.75 runs from 0 to 0.5.
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

float Camera::pixelsPerUnit() const {
    // A camera 1080 pixels high with orthographicSize 5 shows 10 units, so each takes 108 pixels.
    return orthographicSize > 0 ? pixelRect().height / (2 * orthographicSize) : 0.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = transform();
    // Undoing the camera's rotation leaves z as the distance along its forward axis.
    Vector3 v = t.rotation().Inverse() * (world - t.position());
    const float halfH = orthographicSize > 0 ? orthographicSize : 1e-6f;
    const float halfW = halfH * aspect();
    return {0.5f + v.x / (2 * halfW), 0.5f + v.y / (2 * halfH), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = transform();
    const float halfH = orthographicSize, halfW = halfH * aspect();
    // With orthographicSize 5 and aspect 2, viewport x = 1 lies 10 units right of the centre.
    Vector3 v{(viewport.x - 0.5f) * 2 * halfW, (viewport.y - 0.5f) * 2 * halfH, viewport.z};
    return t.position() + t.rotation() * v;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Ray ray;
    // Passing nearClipPlane as z puts the origin on the near plane. Rays of an orthographic camera
    // are parallel, so the direction is the same for every screen point.
    ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    ray.direction = transform().forward();
    return ray;
}

}  // namespace Engine
