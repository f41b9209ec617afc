#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "services/SceneSingleton.h"

#include <vector>

namespace Engine {
class Collider2D;
class EdgeCollider2D;
}  // namespace Engine

namespace Mintfall {

/// The board's walls: a funnel of two edge colliders and the border below it.
/// Funnel points run top to bottom on the left (0 is the left wall's top end,
/// 1 its knee) and bottom to top on the right (1 is the right wall's knee, 2
/// its top end); the segments from the knees up are the slanted walls that
/// UpdateFunnelPoints lengthens. Heights are in the colliders' own space,
/// which is the world's when the funnel sits at the origin unscaled.
class BorderController : public Oriel::SceneSingleton<BorderController> {
public:
    /// The border's collider; switched off to let objects fall out of the board.
    Engine::Ref<Engine::Collider2D> borderCollider;
    Engine::Ref<Engine::EdgeCollider2D> funnelLeftCollider;
    Engine::Ref<Engine::EdgeCollider2D> funnelRightCollider;
    /// The funnels' authored points, remembered when the scene starts.
    std::vector<Engine::Vector2> defaultFunnelLeftPoints;
    std::vector<Engine::Vector2> defaultFunnelRightPoints;
    /// Length of the right slanted wall per unit of height, computed when the scene starts.
    float distanceMultiplier = 1;

    /// Lengthens both slanted walls along their own direction until their top
    /// ends reach `maxYPosition`, starting from the authored points.
    void UpdateFunnelPoints(float maxYPosition);
    /// Puts the authored points back.
    void ResetFunnelPoints();
    void SetBorderColliderEnabled(bool isEnabled);

    void Start() override;

private:
    bool RememberDefaults();
    bool remembered_ = false;
};

}  // namespace Mintfall
