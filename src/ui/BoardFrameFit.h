#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace Mintfall::UI {

/// Keeps a HUD rectangle on the board as the board camera draws it: the
/// design area's size in canvas units, widened as a landscape frame draws
/// the board larger, so what rides on the board's top edge stays there and
/// inside the funnel's walls.
class BoardFrameFit : public Engine::Component {
public:
    /// The design area in canvas units at the plain fit.
    Engine::Vector2 designSize{1080, 1920};

    void LateUpdate() override;
};

}  // namespace Mintfall::UI
