#pragma once
#include "engine/Math.h"

#include <cmath>

namespace Engine::UI {

/// The affine map from an element's local space to screen pixels (origin
/// bottom left, y up). Overlay canvases and orthographic cameras keep screen
/// elements affine, so three points describe the whole mapping.
struct ScreenFrame {
    Vector2 origin;  ///< where the local origin (the pivot) lands
    Vector2 ex;      ///< screen step of one local unit along x
    Vector2 ey;      ///< screen step of one local unit along y

    Vector2 Map(Vector2 local) const { return origin + ex * local.x + ey * local.y; }
    /// The local point that maps to `screen`; false for a degenerate frame
    /// (an element scaled to nothing on one axis).
    bool Unmap(Vector2 screen, Vector2& local) const {
        float det = ex.x * ey.y - ex.y * ey.x;
        if (std::fabs(det) < 1e-12f) return false;
        Vector2 d = screen - origin;
        local = {(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
        return true;
    }
    /// Unrotated and unmirrored: local rectangles stay screen rectangles.
    bool AxisAligned() const {
        constexpr float eps = 1e-4f;
        return std::fabs(ex.y) <= eps * std::fabs(ex.x) && std::fabs(ey.x) <= eps * std::fabs(ey.y) && ex.x > 0 &&
               ey.y > 0;
    }
    /// Screen pixels per local unit along x (for text rendered at screen size).
    float ScaleX() const { return ex.Magnitude(); }
    float ScaleY() const { return ey.Magnitude(); }
};

}  // namespace Engine::UI
