#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

#include <cstdint>

namespace Mintfall {

/// A world object that reacts to a press of the pointer over its collider
/// (any 2D collider on the same object, seen through the main camera).
class ClickableSprite : public Engine::Component {
public:
    bool interactable = true;
    /// Ignore presses made over a screen element of any layer in `layerMask`.
    bool isCheckOverLayerMask = false;
    uint32_t layerMask = 0;
    Engine::Event<> onClick;

    /// Raises onClick directly, whatever the pointer does.
    void OnClick() { onClick.Invoke(); }

    void Update() override;

private:
    bool IsPointerOnCollider() const;
};

}  // namespace Mintfall
