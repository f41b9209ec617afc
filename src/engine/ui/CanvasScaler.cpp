/*
 * Turns a screen size into a canvas scale, using the fixed factor when a size is not positive.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace Engine::UI {

float CanvasScaler::ScaleFor(Vector2 pixelSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 ||
        pixelSize.x <= 0 || pixelSize.y <= 0)
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    float w = std::log2(pixelSize.x / referenceResolution.x);
    float h = std::log2(pixelSize.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // At 2160x1920 against 1080x1920, w = 1 and h = 0; m = 0.5 gives about 1.41.
    return std::exp2(w + (h - w) * m);
}

}  // namespace Engine::UI
