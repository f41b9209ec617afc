#pragma once
#include "engine/Component.h"
#include "engine/Layers.h"
#include "engine/Math.h"
#include "engine/Ray.h"

#include <vector>

namespace Engine {

enum class CameraClearFlags {
    SolidColor,  ///< fills its viewport with backgroundColor before drawing
    Depth,       ///< draws over what earlier cameras left (there is no depth buffer to clear)
    Nothing,
};

/// An orthographic camera looking along its object's forward axis (+z when
/// unrotated). `orthographicSize` is half the visible height in world units;
/// the width follows the aspect of its pixel rectangle on the output.
///
/// Screen points are output pixels with the origin at the bottom left and y up;
/// their z is the distance in front of the camera. Viewport points run 0..1
/// across the camera's own rectangle.
class Camera : public Component {
public:
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    uint32_t cullingMask = LayerMask::Everything;
    /// Cameras draw from the lowest depth up.
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::Hex(0x1c2433);
    /// Normalised viewport on the output: x, y from the bottom left, 0..1.
    Rect rect{0, 0, 1, 1};

    /// The camera's rectangle in screen pixels (origin bottom left).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    /// Output pixels per world unit.
    float pixelsPerUnit() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    /// The ray through a screen point, starting on the near plane.
    Ray ScreenPointToRay(Vector3 screen) const;

    /// The enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main();
    /// Enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Camera*>& Registry();
};

}  // namespace Engine
