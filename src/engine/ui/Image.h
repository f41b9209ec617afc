#pragma once
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <memory>

namespace Engine::UI {

/// A sprite (or, without one, a flat colour) drawn into the element's
/// rectangle, tinted by `color`.
class Image : public Graphic {
public:
    enum class Type {
        Simple,  ///< the sprite stretched over the rectangle
        Sliced,  ///< nine slices: the sprite's border stays its native size
        Filled,  ///< only the `fillAmount` part, swept by `fillMethod`
    };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// 0..1; values outside are clamped when drawn.
    float fillAmount = 1;
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom,
    /// 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills sweep clockwise from their origin (else anticlockwise).
    bool fillClockwise = true;
    /// Sliced: draw the middle slice too.
    bool fillCenter = true;
    /// Simple and filled: fit the sprite's aspect inside the rectangle, placed by the pivot.
    bool preserveAspect = false;
    /// Draws the sprite (and colour) desaturated, as a grey material would.
    bool greyscale = false;
    /// Paints `sprite.image` the first time the element is drawn or measured,
    /// for the art of panels that may stay hidden all game. Used once, and
    /// never when something sets `sprite.image` first.
    std::function<std::shared_ptr<const Engine::Image>()> paintImage;
    /// The sprite as it will be drawn, painting a pending picture first. Code
    /// that copies or measures another element's sprite reads it here:
    /// `sprite` itself is still empty until the element is first shown.
    const Sprite& paintedSprite() const;

    /// Sizes the rectangle to the sprite's pixels at the canvas's reference
    /// pixels per unit (collapsing the anchors to anchorMin).
    void SetNativeSize();
    Vector2 preferredSize() const override;

    void Draw(Graphics& graphics, const ScreenFrame& frame, float groupAlpha) override;
    void AddVisualState(VisualHash& hash) const override;

    /// A desaturated copy of an image, made once per image and shared while
    /// the original lives.
    static std::shared_ptr<const Engine::Image> GreyscaleOf(const std::shared_ptr<const Engine::Image>& image);

private:
    // Measuring is const to callers but may need the picture painted first.
    void PaintPending() const;
    float PixelsPerCanvasUnit() const;
    void DrawRadial(Graphics& g, const ScreenFrame& frame, const std::shared_ptr<const Engine::Image>& image, Rect src,
                    Rect local, Color tint, float amount) const;
};

}  // namespace Engine::UI
