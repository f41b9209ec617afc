/*
 * Converts sizes and points between world units, camera pixels and canvas units; the two size
 * conversions are inverses of each other, both resting on a visible height of twice
 * orthographicSize.
 */
#include "util/CameraUtils.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Mintfall {

using namespace Engine;

float CameraUtils::ConvertPixelToWorldUnit(const Camera& camera, float pixelSize) {
    const int h = camera.pixelHeight();
    // With orthographicSize 5 and a height of 1000 pixels, 100 pixels give 5 * 100 * 2 / 1000 = 1
    // unit.
    return h > 0 ? camera.orthographicSize * pixelSize * 2 / static_cast<float>(h) : 0.0f;
}

float CameraUtils::ConvertWorldUnitToPixel(const Camera& camera, float worldUnitSize) {
    return camera.orthographicSize > 0
               ? static_cast<float>(camera.pixelHeight()) * worldUnitSize / (2 * camera.orthographicSize)
               : 0.0f;
}

Vector2 CameraUtils::ConvertToScreenPoint(const Camera& camera, Vector3 worldPosition, const Engine::UI::Canvas* canvas) {
    const Vector3 s = camera.WorldToScreenPoint(worldPosition);
    // A camera canvas without its camera is drawn as an overlay, so it counts as one.
    const auto* rect = canvas ? canvas->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!canvas || !canvas->renderCamera() || !rect) return s.xy();
    const float pw = static_cast<float>(camera.pixelWidth()), ph = static_cast<float>(camera.pixelHeight());
    if (pw <= 0 || ph <= 0) return {};
    const Rect size = rect->rect();
    const Vector2 delta = rect->sizeDelta();
    // Scaling turns pixels into canvas units, then half of sizeDelta moves the origin: with 1920
    // pixels across and width and delta both 960, x = 1920 gives 960 - 480 = 480.
    return {s.x * size.width / pw - 0.5f * delta.x, s.y * size.height / ph - 0.5f * delta.y};
}

}  // namespace Mintfall
