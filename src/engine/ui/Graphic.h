#pragma once
#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Math.h"
#include "engine/ui/ScreenFrame.h"

#include <memory>

namespace Engine {
class VisualHash;
}

namespace Engine::UI {

class Canvas;
class RectTransform;

/// Base of everything a canvas draws and the pointer can hit: a coloured
/// rectangle given by the object's RectTransform (added when missing).
class Graphic : public Component {
public:
    Color color = Color::White();
    /// Whether the pointer ray cast reports this element (and stops at it).
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    /// The nearest enabled canvas on this object or above it.
    Canvas* canvas() const;

    /// A multiplier on `color` owned by whatever animates the element's state
    /// (a button's colour tint), so authored colours are never overwritten.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

    /// Draws the element for a frame mapping its local space to the screen,
    /// with the alpha of the groups above it.
    virtual void Draw(Graphics& graphics, const ScreenFrame& frame, float groupAlpha) = 0;
    /// Adds what Draw would show (beyond the frame, colour and state tint,
    /// which the canvas adds) to a frame's digest.
    virtual void AddVisualState(VisualHash& hash) const {}
    /// Whether a screen point falls on the element (its rectangle by default).
    virtual bool HitTest(const ScreenFrame& frame, Vector2 screenPoint) const;
    /// The element's natural size in canvas units (a sprite's or a text's size).
    virtual Vector2 preferredSize() const { return {}; }

    void Awake() override;

protected:
    /// color × stateTint with the group alpha multiplied in.
    Color DrawColor(float groupAlpha) const;
    /// Draws part of an image into a local rectangle of the element: a plain
    /// copy when the element is unrotated, textured triangles otherwise.
    static void DrawPiece(Graphics& g, const ScreenFrame& frame, const std::shared_ptr<const Image>& image,
                          Rect src, Rect local, Color tint);
    /// Fills a local rectangle of the element with a colour.
    static void FillPiece(Graphics& g, const ScreenFrame& frame, Rect local, Color color);

private:
    Color stateTint_ = Color::White();
};

}  // namespace Engine::UI
