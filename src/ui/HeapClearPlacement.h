#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace Mintfall::UI {

/// Moves a message meant for the middle of the board up under the top bar
/// while the board is framed to the heap: on a landscape window the heap
/// fills the middle, and the band the frame keeps above it is where a
/// message can be read without hiding the piles.
class HeapClearPlacement : public Engine::Component {
public:
    /// Anchor (its point on the parent, also the pivot) and anchored position in each place.
    Engine::Vector2 middleAnchor{0.5f, 0.5f};
    Engine::Vector2 middlePosition{0, 0};
    Engine::Vector2 topAnchor{0.5f, 1};
    Engine::Vector2 topPosition{0, 0};

    void LateUpdate() override;
};

}  // namespace Mintfall::UI
