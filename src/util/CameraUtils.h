#pragma once
#include "engine/Math.h"

namespace Engine {
class Camera;
namespace UI {
class Canvas;
}
}  // namespace Engine

namespace Mintfall {

/// Size and position conversions for orthographic cameras.
class CameraUtils {
public:
    /// World units covered by `pixelSize` output pixels; 0 for a camera without pixels.
    static float ConvertPixelToWorldUnit(const Engine::Camera& camera, float pixelSize);
    /// Output pixels covered by `worldUnitSize` world units; 0 for a camera of no size.
    static float ConvertWorldUnitToPixel(const Engine::Camera& camera, float worldUnitSize);
    /// Where a world point lands for an element of `canvas`: screen pixels for
    /// no canvas or an overlay canvas, otherwise canvas units relative to the
    /// canvas centre (a camera canvas's pixels differ from its units).
    static Engine::Vector2 ConvertToScreenPoint(const Engine::Camera& camera, Engine::Vector3 worldPosition,
                                                const Engine::UI::Canvas* canvas);
};

}  // namespace Mintfall
