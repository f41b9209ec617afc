#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace Engine {

class Camera;
class Graphics;
class VisualHash;

/// One camera's view while it draws: the mapping from world space to output
/// pixels (origin top left, y down), computed once per camera per frame.
struct RenderContext {
    Graphics& graphics;
    const Camera& camera;
    Vector3 cameraPosition;
    Quaternion inverseRotation;  // world to view
    Vector3 forward;             // the view direction in world space
    float pixelsPerUnit = 1;
    Vector2 centre;  // output pixel of the view's axis
    Rect viewport;   // output pixels, y down

    RenderContext(Graphics& g, const Camera& cam);
    /// World point to view space: x right, y up, z the distance along the view.
    Vector3 ToView(Vector3 world) const { return inverseRotation * (world - cameraPosition); }
    /// View point to output pixels (z passes through).
    Vector3 ViewToTarget(Vector3 v) const { return {centre.x + v.x * pixelsPerUnit, centre.y - v.y * pixelsPerUnit, v.z}; }
    Vector3 ToTarget(Vector3 world) const { return ViewToTarget(ToView(world)); }
};

/// Base of everything a camera draws in the world (sprites, meshes, particles).
/// Enabled renderers are known to the renderer; cameras pick those whose
/// object's layer is in their culling mask and draw them by sortingOrder, then
/// far to near along the view.
class WorldRenderer : public Component {
public:
    int sortingOrder = 0;

    /// Draws into the current camera's view; true when anything landed inside it.
    virtual bool Render(const RenderContext& context) = 0;
    /// The point whose view depth orders this renderer among equal sortingOrders.
    virtual Vector3 SortPoint() const;
    /// Adds the renderer's own drawing state (its picture, colours, particles)
    /// to a frame's digest; the renderer adds the object's placement itself.
    virtual void AddVisualState(VisualHash& hash) const {}
    /// Drawn by at least one camera in the last rendered frame.
    bool isVisible() const;

    ~WorldRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<WorldRenderer*>& All();
    /// Counts rendered frames so isVisible can tell the last one.
    static void BeginRenderFrame();
    /// The frame being rendered, as counted by BeginRenderFrame.
    static int Frame() { return RenderFrame(); }
    void MarkVisible();

private:
    static std::vector<WorldRenderer*>& Registry();
    static int& RenderFrame();
    int visibleFrame_ = -1;
};

}  // namespace Engine
