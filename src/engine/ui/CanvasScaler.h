#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine::UI {

/// Sizes the root canvas on its object so that layouts authored for one
/// reference resolution fit any screen: the canvas's units are scaled by
/// `scaleFactor` (constant) or by the ratio of the screen to the reference,
/// blended between width and height by `matchWidthOrHeight` (0 = width,
/// 1 = height) on a logarithmic scale, so a screen twice as wide and half as
/// tall as the reference scales by 1 at 0.5.
class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    /// The scale of ConstantPixelSize.
    float scaleFactor = 1;
    /// Canvas units per world unit of a sprite of 100 pixels per unit, used
    /// for native sizes.
    float referencePixelsPerUnit = 100;

    /// Screen pixels per canvas unit for a canvas of `pixelSize` on screen.
    float ScaleFor(Vector2 pixelSize) const;
};

}  // namespace Engine::UI
