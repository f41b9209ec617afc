#pragma once
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RaycastResult.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine::UI {

class Graphic;

enum class RenderMode {
    /// Drawn over everything; world position = screen pixel position.
    ScreenSpaceOverlay,
    /// Placed `planeDistance` in front of `worldCamera`, filling its view, and
    /// drawn with that camera's pass. Without a camera it behaves as an overlay.
    ScreenSpaceCamera,
};

/// A surface of screen elements. A root canvas sizes its own RectTransform to
/// the screen (or its camera's pixel rectangle) through the CanvasScaler on
/// its object and registers a screen pass with the renderer; its elements are
/// drawn parents first, children in sibling order. A canvas nested inside
/// another is part of the outer one, unless it overrides the sorting: then it
/// draws (and is hit) separately at its own `sortingOrder`, through the same
/// camera as its root.
class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int sortingOrder = 0;
    /// Nested canvases only: draw separately at this canvas's own sortingOrder.
    bool overrideSorting = false;
    /// Kept for authored data; all canvases share one sorting layer.
    std::string sortingLayerName = "Default";

    bool isRootCanvas() const;
    /// The outermost enabled canvas above this one (itself at a root).
    Canvas* rootCanvas() const;
    /// The camera this canvas draws through, or null for an overlay.
    const Camera* renderCamera() const;
    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    float referencePixelsPerUnit() const;
    /// The screen area the canvas covers (origin bottom left).
    Rect pixelRect() const;
    /// The sorting order this canvas is drawn and hit at.
    int renderSortingOrder() const;

    /// Where a world point of this canvas's elements lands on the screen.
    Vector2 WorldToScreenPoint(Vector3 world) const;

    /// Draws this canvas's pass: its elements, except those of nested
    /// canvases that sort themselves.
    void Draw(Graphics& graphics);
    /// Adds what Draw would show now to a frame's digest.
    void AddVisualState(VisualHash& hash);
    /// Elements of this canvas's pass under a screen point, in drawing order
    /// (the topmost last), skipping those under groups that let rays pass.
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& hits);

    /// Sizes every root canvas to the screen and lays out all elements, so
    /// world positions are current. Runs every frame before input and after
    /// LateUpdate; call it after changing the screen size mid-frame.
    static void ForceUpdateCanvases();
    /// Enabled canvases, in the order they were enabled.
    static const std::vector<Canvas*>& allCanvases();
    /// Enabled canvases that have their own pass (roots and overriding
    /// nested canvases), in the order they draw: cameras by depth, then
    /// sorting order, then registration; overlays last.
    static std::vector<Canvas*> CanvasesInDrawOrder();

    Canvas();
    ~Canvas() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ScreenPass pass_;
    bool passRegistered_ = false;
    bool listed_ = false;

    void RefreshPass();
    void Unlist();
    void SizeRoot();
    static void LayoutTree(const Transform& t, const Rect* parent);
    static void AdoptTree(const Transform& t, const Rect* parent);
    /// The rectangle of this canvas's parent element, if it has one.
    std::optional<Rect> ParentRect() const;
    void UpdateLayout();
    template <class Visit>
    void Walk(const Transform& t, GroupState state, int& depth, Visit& visit);
    static std::vector<Canvas*>& Registry();
};

}  // namespace Engine::UI
