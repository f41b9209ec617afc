/*
 * Maps world points to a camera's output pixels, and keeps the shared list of enabled renderers
 * with a frame counter. MarkVisible stamps a renderer with the current count and isVisible
 * compares the two, so BeginRenderFrame makes earlier stamps stale at once.
 */
#include "engine/WorldRenderer.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"

#include <algorithm>

namespace Engine {

RenderContext::RenderContext(Graphics& g, const Camera& cam) : graphics(g), camera(cam) {
    const Transform& t = cam.transform();
    cameraPosition = t.position();
    const Quaternion rot = t.rotation();
    inverseRotation = rot.Inverse();
    forward = rot * Vector3::Forward();
    pixelsPerUnit = cam.pixelsPerUnit();
    // Screen rectangles count from the bottom; output pixels from the top.
    const Rect pr = cam.pixelRect();
    const float outH = static_cast<float>(Screen::height());
    // With an output 1000 high, a rectangle at y 100 and 300 high gets its top at 600 and its
    // centre at 750.
    viewport = {pr.x, outH - (pr.y + pr.height), pr.width, pr.height};
    centre = {pr.x + pr.width / 2, outH - (pr.y + pr.height / 2)};
}

std::vector<WorldRenderer*>& WorldRenderer::Registry() {
    static std::vector<WorldRenderer*> all;
    return all;
}

int& WorldRenderer::RenderFrame() {
    static int frame = 0;
    return frame;
}

const std::vector<WorldRenderer*>& WorldRenderer::All() { return Registry(); }
void WorldRenderer::BeginRenderFrame() { ++RenderFrame(); }
void WorldRenderer::MarkVisible() { visibleFrame_ = RenderFrame(); }
bool WorldRenderer::isVisible() const { return visibleFrame_ == RenderFrame() && visibleFrame_ >= 0; }

Vector3 WorldRenderer::SortPoint() const { return transform().position(); }

void WorldRenderer::OnEnable() { Registry().push_back(this); }

// Removing an absent entry does nothing, so the destructor may call this again.
void WorldRenderer::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// A runtime torn down destroys its objects without disabling them first.
WorldRenderer::~WorldRenderer() { WorldRenderer::OnDisable(); }

}  // namespace Engine
