#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/ScreenFrame.h"

#include <array>
#include <optional>

namespace Engine::UI {

class Canvas;

/// The rectangle of a screen element, laid out inside its parent's rectangle
/// (or, for a canvas root, the canvas's own size) by anchors and pivot.
///
/// The element's Transform stays the one source of its placement: layout
/// writes the local x and y, so for an overlay canvas the world position is
/// the screen pixel position (origin bottom left, y up). Anything that moves
/// the Transform directly (a tween, game code) is picked up the next time the
/// rectangle is read or laid out, so `anchoredPosition` always matches where
/// the element actually is. The local z and the rotation and scale are left alone.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    /// Fractions of the parent rectangle (0..1 from its bottom left) that the
    /// element's corners follow.
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    /// Both anchors at once (corners or centre: min == max).
    void SetAnchors(Vector2 min, Vector2 max);
    /// The point the element is placed and scaled about, 0..1 of its own rectangle.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    /// Position of the pivot relative to the anchor reference point.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    /// Size minus the size the anchors span; the size itself for collapsed anchors.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

    /// Lower-left corner relative to the lower-left anchor.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    /// Upper-right corner relative to the upper-right anchor.
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    /// The rectangle in the element's local space (x, y relative to the pivot).
    Rect rect() const;
    /// Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Collapses the anchors on one parent edge and places the element `inset`
    /// from it with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// Corners of the rectangle: bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetLocalCorners() const;
    /// The same corners in world space (screen pixels for an overlay canvas).
    std::array<Vector3, 4> GetWorldCorners() const;

    /// The nearest enabled canvas on this object or above it.
    Canvas* canvas() const;
    /// A screen point (pixels, origin bottom left) in this element's local
    /// space, through its canvas; false when the canvas cannot map it.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;
    /// How this element's local space lands on the screen, through its root
    /// canvas; nothing outside a canvas.
    std::optional<ScreenFrame> screenFrame() const;

    /// Takes direct moves of the Transform (and re-parenting) into the anchored
    /// position. The layout pass does this for a whole tree before resizing
    /// anything, so a move is read against the sizes it was made with.
    void SyncFromTransform() const { Adopt(); }
    /// SyncFromTransform for a parent rectangle already known.
    void SyncFromTransformWithin(const Rect* parent) const { Adopt(parent); }
    /// Brings the Transform in step: adopts direct moves of the Transform, then
    /// writes the local x and y for the current anchors and parent size.
    void ApplyLayout() const;
    /// ApplyLayout for every ancestor (root first) and this element, so world
    /// values read right after a parent was resized.
    void ApplyLayoutUpwards() const;

    /// The parent's RectTransform, or null at a root.
    RectTransform* parentRect() const;

    /// rect() for a parent rectangle already known (null: no parent
    /// rectangle), so a pass down a tree needs no walk back up.
    Rect RectWithin(const Rect* parent) const;
    /// ApplyLayout for a parent rectangle already known.
    void ApplyLayoutWithin(const Rect* parent) const;

private:
    /// The parent's rectangle now, read up the chain.
    std::optional<Rect> ParentRectNow() const;
    /// ApplyLayoutUpwards, giving this element's rectangle.
    Rect LayoutUpwards() const;
    Vector2 AnchorReference(const Rect* parent) const;
    void Adopt(const Rect* parent) const;
    void Write(const Rect* parent) const;
    void Adopt() const;
    void Write() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    // Layout state: the anchored position is the offset from the reference
    // point the local position was last written for; a Transform version other
    // than the one written means somebody else moved the element since.
    mutable Vector2 anchoredPosition_{};
    mutable Vector2 reference_{};
    mutable uint64_t writtenVersion_ = 0;
    mutable const Transform* writtenParent_ = nullptr;
    mutable bool written_ = false;
};

}  // namespace Engine::UI
