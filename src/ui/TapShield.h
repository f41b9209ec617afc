#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace Engine::UI {
class Image;
}

namespace Mintfall::UI {

/// An invisible cover over a popup that takes the pointer's taps for a
/// moment after the popup appears: a player tapping the board in a rhythm
/// does not press a button that came up under the finger. Keys are not
/// pointer taps and reach the popup as before.
class TapShield : public Engine::Component {
public:
    /// A transparent image over the whole popup (the raycast target).
    Engine::Ref<Engine::UI::Image> cover;
    /// Real seconds from the popup's appearing.
    float seconds = 0.6f;

    /// Still taking taps.
    bool IsUp() const { return left_ > 0; }

    void OnEnable() override;
    void Update() override;

private:
    float left_ = 0;
};

}  // namespace Mintfall::UI
